#pragma once

#include <document/TermMatcher.h>
#include <document/document_export.h>

#include <foundation/Predicate.h>

#include <QString>

/*
 * Filters on translation units that read the unit's values in place, as the document search
 * tests them: a field of the unit, of its variants, or of their notes and properties. Through
 * the variants, notes or properties a field holds when at least one of them has a value that
 * matches; a missing value matches nothing.
 */
namespace UnitFieldPredicate {

enum class Field {
    VariantText,          // tuvs.segValue
    SourceText,           // the source-language variant's text
    TargetText,           // the target-language variant's text
    VariantCreator,       // tuvs.creationid
    VariantCreationTool,  // tuvs.creationtool
    VariantChanger,       // tuvs.changeid
    VariantLanguage,      // tuvs.xml__lang
    VariantNoteText,      // tuvs.notes.nodeValue
    VariantPropertyType,  // tuvs.props.type
    VariantPropertyValue, // tuvs.props.nodeValue
    UnitCreator,          // creationid
    UnitCreationTool,     // creationtool
    UnitChanger,          // changeid
    UnitSegmentType,      // segtype
    UnitNoteText,         // notes.nodeValue
    UnitPropertyType,     // props.type
    UnitPropertyValue,    // props.nodeValue
};

enum class PropertyOwner { Unit, Variants };

// Units whose field has a value that `matcher` accepts.
TARVEL_DOCUMENT_EXPORT Predicate matching(Field field, const TermMatcher &matcher);

// Units (or a variant of them) with a property of exactly `type` (case included) whose value
// `matcher` accepts, or with `valueNegated` does not accept.
TARVEL_DOCUMENT_EXPORT Predicate withProperty(PropertyOwner owner, const QString &type, const TermMatcher &matcher,
                                              bool valueNegated);

} // namespace UnitFieldPredicate
