#pragma once

#include <store/store_export.h>

#include <QString>
#include <QVariant>

#include <cstdint>

/*
 * One property of an entity: an attribute (typed value) or a relationship to records of
 * another entity. `storage` says where a record keeps the value: most attributes are rarely
 * set and live in the record's sparse values; the few that every record of the entity has
 * live in fields of the record class.
 */
struct TARVEL_STORE_EXPORT PropertyDescription
{
    enum class Kind : uint8_t { Attribute, Relationship };
    enum class Type : uint8_t { None, Integer16, Integer32, Integer64, Float, String, Date, Boolean, Object };
    enum class Storage : uint8_t {
        Sparse,       // the record's sparse values
        Index,        // the position among the records of a container
        Parent,       // the to-one relationship `parent`
        Variants,     // the to-many relationship `tuvs` of a unit
        Language,     // `xml__lang` of a variant, a shared language code
        Segment,      // `segValue` of a variant
        SourceLanguage, TargetLanguage, FuzzyLanguageCodes, FilePath, Document // header fields
    };

    QString name;
    Kind kind = Kind::Attribute;
    Type type = Type::String;
    bool optional = true;
    bool transient = false;
    QVariant defaultValue;
    bool toMany = false;
    QString destination; // relationships: entity name
    QString inverse;     // relationships: inverse relationship name in the destination, or empty
    QString tmxName;     // attributes: the TMX attribute name by the naming rule
    Storage storage = Storage::Sparse;
    uint16_t position = 0; // in the entity's declared order

    bool isAttribute() const { return kind == Kind::Attribute; }
    bool isRelationship() const { return kind == Kind::Relationship; }
};
