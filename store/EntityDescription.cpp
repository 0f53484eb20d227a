#include "EntityDescription.h"

EntityDescription::EntityDescription(QString name, RecordClass recordClass, QList<PropertyDescription> properties)
    : m_name(std::move(name))
    , m_recordClass(recordClass)
    , m_properties(std::move(properties))
{
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        m_properties[i].position = uint16_t(i);
        m_byName.insert(m_properties[i].name, i);
    }
}

QList<const PropertyDescription *> EntityDescription::propertiesOfKind(PropertyDescription::Kind kind) const
{
    QList<const PropertyDescription *> result;
    for (const PropertyDescription &p : m_properties) {
        if (p.kind == kind)
            result.append(&p);
    }
    return result;
}

QList<const PropertyDescription *> EntityDescription::attributes() const
{
    return propertiesOfKind(PropertyDescription::Kind::Attribute);
}

QList<const PropertyDescription *> EntityDescription::relationships() const
{
    return propertiesOfKind(PropertyDescription::Kind::Relationship);
}

const PropertyDescription *EntityDescription::property(QStringView name) const
{
    // A view on the caller's characters: looking a name up allocates nothing.
    const auto it = m_byName.constFind(QString::fromRawData(name.data(), name.size()));
    return it == m_byName.cend() ? nullptr : &m_properties[*it];
}

const PropertyDescription *EntityDescription::attribute(QStringView name) const
{
    const PropertyDescription *p = property(name);
    return p && p->isAttribute() ? p : nullptr;
}

const PropertyDescription *EntityDescription::relationship(QStringView name) const
{
    const PropertyDescription *p = property(name);
    return p && p->isRelationship() ? p : nullptr;
}
