/*
 * Builds an entity's description and answers questions about it. The constructor numbers the
 * properties in declared order and fills two hashes, from property names and from derived value
 * names to list indexes. Lookups by name go through findByName and return a pointer into the list,
 * or null for an unknown name, so the lists must not be reallocated while such pointers are in
 * use.
 */
#include "EntityDescription.h"

namespace {
template<typename Descriptions>
const auto *findByName(const Descriptions &descriptions, const QHash<QString, qsizetype> &byName, QStringView name)
{
    // A view on the caller's characters: looking a name up allocates nothing.
    const auto it = byName.constFind(QString::fromRawData(name.data(), name.size()));
    return it == byName.cend() ? nullptr : &descriptions[*it];
}
} // namespace

EntityDescription::EntityDescription(QString name, RecordClass recordClass, QList<PropertyDescription> properties,
                                     QList<DerivedValueDescription> derivedValues)
    : m_name(std::move(name))
    , m_recordClass(recordClass)
    , m_properties(std::move(properties))
    , m_derivedValues(std::move(derivedValues))
{
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        // The position is 16 bits wide, so it stays distinct for up to 65536 properties.
        m_properties[i].position = uint16_t(i);
        // Names should be unique: of two equal ones, the hash keeps the later index.
        m_byName.insert(m_properties[i].name, i);
    }
    for (qsizetype i = 0; i < m_derivedValues.size(); ++i)
        m_derivedByName.insert(m_derivedValues[i].name, i);
}

QList<const PropertyDescription *> EntityDescription::propertiesOfKind(PropertyDescription::Kind kind) const
{
    QList<const PropertyDescription *> result;
    // Taken by reference, so the pointers lead to the list's own elements and not to copies.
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
    return findByName(m_properties, m_byName, name);
}

const DerivedValueDescription *EntityDescription::derivedValue(QStringView name) const
{
    return findByName(m_derivedValues, m_derivedByName, name);
}

const PropertyDescription *EntityDescription::attribute(QStringView name) const
{
    const PropertyDescription *p = property(name);
    // A relationship's name gives null here, just like an unknown one.
    return p && p->isAttribute() ? p : nullptr;
}

const PropertyDescription *EntityDescription::relationship(QStringView name) const
{
    const PropertyDescription *p = property(name);
    return p && p->isRelationship() ? p : nullptr;
}
