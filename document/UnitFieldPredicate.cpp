/*
 * Builds the custom predicates that test a translation unit by reading its stored texts. Both
 * predicate classes pass the object through unitOf, then walk from the unit to its variants, notes
 * or properties. The walk stops at the first text that satisfies the test, and one that finds
 * nothing gives false. The property descriptions needed on the way are looked up once and shared
 * by all the predicates.
 */
#include "UnitFieldPredicate.h"

#include <store/TMXModel.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <functional>

namespace UnitFieldPredicate {
namespace {
using Visit = std::function<bool(QStringView)>; // true: found, stop

// The model's property descriptions, found by name once so that testing a unit needs no lookup by
// string. shared() fills them by position, so its list must keep the order of these declarations:
// the members all have one type, and the compiler would accept two of them swapped.
struct Properties
{
    const PropertyDescription *tuCreator, *tuTool, *tuChanger, *tuSegType, *tuNotes, *tuProps;
    const PropertyDescription *tuvCreator, *tuvTool, *tuvChanger, *tuvNotes, *tuvProps;
    const PropertyDescription *noteValue, *propType, *propValue;

    static const Properties &shared()
    {
        // Made by the first call, and only once even if several threads call together. The
        // pointers are then kept until the program ends, so the model's descriptions must stay
        // where they are.
        static const Properties properties = [] {
            const TMXModel &model = TMXModel::shared();
            const EntityDescription &tu = model.tu(), &tuv = model.tuv();
            return Properties{tu.property(u"creationid"), tu.property(u"creationtool"), tu.property(u"changeid"),
                              tu.property(u"segtype"), tu.property(u"notes"), tu.property(u"props"),
                              tuv.property(u"creationid"), tuv.property(u"creationtool"), tuv.property(u"changeid"),
                              tuv.property(u"notes"), tuv.property(u"props"), model.note().property(u"nodeValue"),
                              model.prop().property(u"type"), model.prop().property(u"nodeValue")};
        }();
        return properties;
    }
};

// A missing value gives false without calling the visitor, while a value that is present but empty
// is still visited. The scratch string lives here so that a view into it holds during the visit; a
// visitor must not keep the view afterwards.
bool visitText(const TMXModelObject &record, const PropertyDescription &property, const Visit &visit)
{
    QString scratch;
    const std::optional<QStringView> text = record.storedText(property, scratch);
    return text && visit(*text);
}

// Takes null for a unit that has no variant in the wanted language. A null text counts as missing,
// but an empty one that is not null goes to the visitor.
bool visitVariantText(const TMXModelObject_TUV *tuv, const Visit &visit)
{
    return tuv && !tuv->segView().isNull() && visit(tuv->segView());
}

// The attribute of each member of a to-many relationship.
bool visitMembers(const TMXModelObject &record, const PropertyDescription &members, const PropertyDescription &attribute,
                  const Visit &visit)
{
    // Members are tested one at a time, so a search for "abcd" does not match two notes "ab" and
    // "cd".
    for (const TMXModelObject *member : record.records(members)) {
        if (visitText(*member, attribute, visit))
            return true;
    }
    return false;
}

// Variants that are faults are passed over, so a unit with nothing but faults matches no variant
// field.
bool visitVariants(const TMXModelObject_TU &tu, const std::function<bool(const TMXModelObject_TUV &)> &visit)
{
    for (const TMXModelObject_TUV *tuv : tu.tuvs()) {
        if (!tuv->isFault() && visit(*tuv))
            return true;
    }
    return false;
}

// Turns a field into a path. Unit fields read the unit itself, variant fields go through
// visitVariants, and notes and properties add visitMembers as the last step. A new field needs a
// case here, or it matches nothing.
bool visitField(const TMXModelObject_TU &tu, Field field, const Visit &visit)
{
    const Properties &p = Properties::shared();
    switch (field) {
    case Field::VariantText:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) { return visitVariantText(&tuv, visit); });
    case Field::SourceText:
        return visitVariantText(tu.sourceLanguageTuv(), visit);
    case Field::TargetText:
        return visitVariantText(tu.targetLanguageTuv(), visit);
    case Field::VariantCreator:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) { return visitText(tuv, *p.tuvCreator, visit); });
    case Field::VariantCreationTool:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) { return visitText(tuv, *p.tuvTool, visit); });
    case Field::VariantChanger:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) { return visitText(tuv, *p.tuvChanger, visit); });
    case Field::VariantLanguage:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) {
            return !tuv.xml__lang().isNull() && visit(tuv.xml__lang());
        });
    case Field::VariantNoteText:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) {
            return visitMembers(tuv, *p.tuvNotes, *p.noteValue, visit);
        });
    case Field::VariantPropertyType:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) {
            return visitMembers(tuv, *p.tuvProps, *p.propType, visit);
        });
    case Field::VariantPropertyValue:
        return visitVariants(tu, [&](const TMXModelObject_TUV &tuv) {
            return visitMembers(tuv, *p.tuvProps, *p.propValue, visit);
        });
    case Field::UnitCreator:
        return visitText(tu, *p.tuCreator, visit);
    case Field::UnitCreationTool:
        return visitText(tu, *p.tuTool, visit);
    case Field::UnitChanger:
        return visitText(tu, *p.tuChanger, visit);
    case Field::UnitSegmentType:
        return visitText(tu, *p.tuSegType, visit);
    case Field::UnitNoteText:
        return visitMembers(tu, *p.tuNotes, *p.noteValue, visit);
    case Field::UnitPropertyType:
        return visitMembers(tu, *p.tuProps, *p.propType, visit);
    case Field::UnitPropertyValue:
        return visitMembers(tu, *p.tuProps, *p.propValue, visit);
    }
    // Reached only with a value outside the enumeration, since each case returns.
    return false;
}

// A unit of the document, or nothing this search can test.
const TMXModelObject_TU *unitOf(const void *object)
{
    // Nothing can check this cast: the object must be a TMXModelObject or null.
    const auto *record = static_cast<const TMXModelObject *>(object);
    // Entities are compared by address, so a unit must refer to the very description the shared
    // model gives. The downcast below relies on this test.
    if (!record || record->isFault() || &record->entity() != &TMXModel::shared().tu())
        return nullptr;
    return static_cast<const TMXModelObject_TU *>(record);
}

// Leaves the key-value access unused, because the texts are read straight from the record.
class FieldMatch final : public CustomPredicate
{
public:
    FieldMatch(Field field, TermMatcher matcher)
        : m_field(field)
        , m_matcher(std::move(matcher))
    {
    }
    bool evaluate(const void *object, const KeyValueAccess &) const override
    {
        const TMXModelObject_TU *tu = unitOf(object);
        return tu && visitField(*tu, m_field, [this](QStringView text) { return m_matcher.matches(text); });
    }

private:
    Field m_field;
    TermMatcher m_matcher;
};

// Type and value must hold in the same property, which two field predicates joined together could
// not ensure. With properties a=1 and b=2, asking for type a and value 2 finds nothing here,
// though each half matches on its own.
class PropertyMatch final : public CustomPredicate
{
public:
    PropertyMatch(PropertyOwner owner, QString type, TermMatcher matcher, bool valueNegated)
        : m_owner(owner)
        , m_type(std::move(type))
        , m_matcher(std::move(matcher))
        , m_valueNegated(valueNegated)
    {
    }
    bool evaluate(const void *object, const KeyValueAccess &) const override
    {
        const TMXModelObject_TU *tu = unitOf(object);
        if (!tu)
            return false;
        if (m_owner == PropertyOwner::Unit)
            return hasMatchingProperty(*tu, *Properties::shared().tuProps);
        return visitVariants(*tu, [this](const TMXModelObject_TUV &tuv) {
            return hasMatchingProperty(tuv, *Properties::shared().tuvProps);
        });
    }

private:
    bool hasMatchingProperty(const TMXModelObject &record, const PropertyDescription &props) const
    {
        const Properties &p = Properties::shared();
        // The views of type and value are in use together, so each has a buffer of its own.
        QString typeScratch, valueScratch;
        for (const TMXModelObject *prop : record.records(props)) {
            const std::optional<QStringView> type = prop->storedText(*p.propType, typeScratch);
            if (!type || *type != m_type)
                continue;
            const std::optional<QStringView> value = prop->storedText(*p.propValue, valueScratch);
            // A missing value matches no comparison, and so satisfies its negation.
            const bool matches = value && m_matcher.matches(*value);
            // With negation one differing property is enough: for a=1 and a=2, "a is not 1" holds
            // because of a=2. A record without a property of the type gives false, negated or not.
            if (matches != m_valueNegated)
                return true;
        }
        return false;
    }

    PropertyOwner m_owner;
    QString m_type;
    TermMatcher m_matcher;
    bool m_valueNegated;
};
} // namespace

// The predicate holds its own copy of the matcher.
Predicate matching(Field field, const TermMatcher &matcher)
{
    return Predicate::custom(std::make_shared<FieldMatch>(field, matcher));
}

Predicate withProperty(PropertyOwner owner, const QString &type, const TermMatcher &matcher, bool valueNegated)
{
    return Predicate::custom(std::make_shared<PropertyMatch>(owner, type, matcher, valueNegated));
}

} // namespace UnitFieldPredicate
