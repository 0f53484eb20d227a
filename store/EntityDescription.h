#pragma once

#include <store/DerivedValueDescription.h>
#include <store/PropertyDescription.h>
#include <store/store_export.h>

#include <QHash>
#include <QList>
#include <QString>

/*
 * An entity: a name, the record class that holds its records, its properties in the declared
 * order, which the generic conversions walk, and the values derived from them. Properties and
 * derived values are also found by name.
 */
class TARVEL_STORE_EXPORT EntityDescription final
{
public:
    enum class RecordClass : uint8_t { Header, TU, TUV, Plain };

    EntityDescription(QString name, RecordClass recordClass, QList<PropertyDescription> properties,
                      QList<DerivedValueDescription> derivedValues = {});
    // Records and caches point into it: it stays where it was made.
    EntityDescription(const EntityDescription &) = delete;
    EntityDescription &operator=(const EntityDescription &) = delete;

    const QString &name() const { return m_name; }
    RecordClass recordClass() const { return m_recordClass; }
    // Where the entity stands in its model's list of entities.
    uint8_t modelPosition() const { return m_modelPosition; }
    const QList<PropertyDescription> &properties() const { return m_properties; }
    QList<const PropertyDescription *> attributes() const;
    QList<const PropertyDescription *> relationships() const;
    const PropertyDescription *property(QStringView name) const;
    const PropertyDescription *attribute(QStringView name) const;
    const PropertyDescription *relationship(QStringView name) const;
    const DerivedValueDescription *derivedValue(QStringView name) const;
    // Asked for every record made or moved, so found once.
    const PropertyDescription *parentRelationship() const { return m_parent; }
    const PropertyDescription *indexAttribute() const { return m_index; }

private:
    friend class TMXModel;
    QList<PropertyDescription> &mutableProperties() { return m_properties; }
    QList<const PropertyDescription *> propertiesOfKind(PropertyDescription::Kind kind) const;

    QString m_name;
    RecordClass m_recordClass;
    uint8_t m_modelPosition = 0;
    const PropertyDescription *m_parent = nullptr;
    const PropertyDescription *m_index = nullptr;
    QList<PropertyDescription> m_properties;
    QHash<QString, qsizetype> m_byName;
    QList<DerivedValueDescription> m_derivedValues;
    QHash<QString, qsizetype> m_derivedByName;
};
