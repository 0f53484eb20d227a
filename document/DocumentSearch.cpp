/*
 * Turns search settings, language codes and the search field's term into predicates for filtering
 * units, and into the terms to mark in their texts. In the advanced search each usable row becomes
 * a predicate, the rows are combined into a group, and the groups switched on into the whole.
 * Missing numbers take defaults, and rows that make no sense are left out instead of failing the
 * search. The highlight reads the same rows through the same helpers, so its marks follow the
 * filter's terms and case option.
 */
#include "DocumentSearch.h"

#include "TermMatcher.h"
#include "UnitFieldPredicate.h"

#include <store/TMXModelObject_Header.h>

#include <algorithm>
#include <optional>

namespace DocumentSearch {
namespace {
using Field = UnitFieldPredicate::Field;

// Indexed by a row's "what", so the order is part of the settings' meaning: 0 is any variant's
// text, 1 the source, 2 the target. The highlight of the advanced search relies on these first
// three places too.
constexpr Field kVariantTextFields[VariantTextWhatCount] = {
    Field::VariantText,     Field::SourceText,      Field::TargetText,          Field::VariantCreator,
    Field::VariantCreationTool, Field::VariantChanger, Field::VariantLanguage, Field::VariantNoteText,
    Field::VariantPropertyType, Field::VariantPropertyValue};
// Indexed in the same way by the "what" of a unit-value row.
constexpr Field kUnitValueFields[UnitValueWhatCount] = {Field::UnitCreator,  Field::UnitCreationTool,
                                                        Field::UnitChanger,  Field::UnitSegmentType,
                                                        Field::UnitNoteText, Field::UnitPropertyType,
                                                        Field::UnitPropertyValue};

// A whole number of the settings; none when the value is absent or not a number.
std::optional<qint64> numberOf(const QVariantMap &map, QLatin1String key)
{
    const auto it = map.constFind(key);
    if (it == map.cend())
        return std::nullopt;
    bool ok = false;
    const qint64 number = it->toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool isOn(const QVariantMap &map, QLatin1String key)
{
    // Absent, not a number and 0 all mean off; any other number means on.
    return numberOf(map, key).value_or(0) != 0;
}

Predicate combined(const QList<Predicate> &parts, bool all)
{
    return all ? Predicate::allOf(parts) : Predicate::anyOf(parts);
}

bool allMustHold(const QVariantMap &settings, QLatin1String allOrAnyKey)
{
    // Only 1 asks for all; an absent value means any. The setting that joins the groups defaults
    // the other way.
    return numberOf(settings, allOrAnyKey).value_or(0) == 1;
}

// A row's "how" split in two: the way the matcher compares, and whether the result is reversed
// outside the matcher.
struct Comparison
{
    TermMatcher::Way way;
    bool negated;
};

std::optional<Comparison> comparisonOf(const QVariantMap &row)
{
    // A row without a "how" counts as Contains, while a number outside the enum gives none and so
    // drops the row.
    const qint64 how = numberOf(row, kRowHow).value_or(qint64(How::Contains));
    switch (how) {
    case qint64(How::Matches): return Comparison{TermMatcher::Way::Matches, false};
    case qint64(How::DoesNotMatch): return Comparison{TermMatcher::Way::Matches, true};
    case qint64(How::BeginsWith): return Comparison{TermMatcher::Way::BeginsWith, false};
    case qint64(How::EndsWith): return Comparison{TermMatcher::Way::EndsWith, false};
    case qint64(How::Contains): return Comparison{TermMatcher::Way::Contains, false};
    case qint64(How::DoesNotContain): return Comparison{TermMatcher::Way::Contains, true};
    default: return std::nullopt;
    }
}

TextCompare::Options optionsOf(const QVariantMap &row)
{
    // Accents count either way, since DiacriticInsensitive is set in neither case.
    return isOn(row, kRowCase) ? TextCompare::Exact : TextCompare::CaseInsensitive;
}

QList<QVariantMap> rowsOf(const QVariantMap &settings, QLatin1String key)
{
    QList<QVariantMap> rows;
    // An entry that cannot be read as a map becomes an empty one, which is dropped later for want
    // of a text.
    for (const QVariant &row : settings.value(key).toList())
        rows.append(row.toMap());
    return rows;
}

// A text row's filter; none for a row left out (no text, or a "what" or "how" out of range).
std::optional<Predicate> textRowPredicate(const QVariantMap &row, const Field *fields, int fieldCount, qint64 defaultWhat)
{
    const QString text = row.value(kRowText).toString();
    const qint64 what = numberOf(row, kRowWhat).value_or(defaultWhat);
    const std::optional<Comparison> comparison = comparisonOf(row);
    // The range test also guards the index into the fields below.
    if (text.isEmpty() || what < 0 || what >= fieldCount || !comparison)
        return std::nullopt;
    const Predicate match = UnitFieldPredicate::matching(fields[what], TermMatcher(text, comparison->way, optionsOf(row)));
    // The negation wraps the finished match, so it holds exactly where the match does not.
    return comparison->negated ? Predicate::negation(match) : match;
}

Predicate textRowsPredicate(const QVariantMap &settings, QLatin1String rowsKey, QLatin1String allOrAnyKey,
                            const Field *fields, int fieldCount, qint64 defaultWhat)
{
    QList<Predicate> parts;
    // Rows left out do not count: of three rows, one with an empty text, two are combined. If none
    // is left, "all" passes every unit and "any" passes none.
    for (const QVariantMap &row : rowsOf(settings, rowsKey)) {
        if (std::optional<Predicate> part = textRowPredicate(row, fields, fieldCount, defaultWhat))
            parts.append(*part);
    }
    return combined(parts, allMustHold(settings, allOrAnyKey));
}

std::optional<Predicate> propertyRowPredicate(const QVariantMap &row)
{
    const QString type = row.value(kRowType).toString();
    const QString text = row.value(kRowText).toString();
    // 0 looks at the unit's own properties, which is also the default, and 1 at those of its
    // variants.
    const qint64 where = numberOf(row, kRowWhere).value_or(0);
    const std::optional<Comparison> comparison = comparisonOf(row);
    if (type.isEmpty() || text.isEmpty() || (where != 0 && where != 1) || !comparison)
        return std::nullopt;
    const auto owner = where == 0 ? UnitFieldPredicate::PropertyOwner::Unit : UnitFieldPredicate::PropertyOwner::Variants;
    // Here the negation is handed to the property predicate, not wrapped round its result as for
    // text rows.
    return UnitFieldPredicate::withProperty(owner, type, TermMatcher(text, comparison->way, optionsOf(row)),
                                            comparison->negated);
}

void appendRanges(QList<TextRange> &ranges, QStringView text, const Highlight::Term &term)
{
    for (const TextRange &range : TextCompare::findAll(text, term.text, term.options))
        ranges.append(range);
}
} // namespace

Predicate searchInVariantsTextPredicate(const QVariantMap &settings)
{
    // A row without a "what" looks in the source text, place 1 of the fields.
    return textRowsPredicate(settings, kVariantTextRows, kVariantTextAllOrAny, kVariantTextFields, VariantTextWhatCount, 1);
}

Predicate searchInTranslationUnitsTextPredicate(const QVariantMap &settings)
{
    // A row without a "what" looks at the unit's creator, place 0 of the fields.
    return textRowsPredicate(settings, kUnitValueRows, kUnitValuesAllOrAny, kUnitValueFields, UnitValueWhatCount, 0);
}

Predicate searchInPropertiesPredicate(const QVariantMap &settings)
{
    QList<Predicate> parts;
    for (const QVariantMap &row : rowsOf(settings, kPropertyRows)) {
        if (std::optional<Predicate> part = propertyRowPredicate(row))
            parts.append(*part);
    }
    return combined(parts, allMustHold(settings, kPropertiesAllOrAny));
}

Predicate advancedSearchPredicate(const QVariantMap &settings)
{
    // A group switched off is left out altogether. One switched on without usable rows still takes
    // part: set to "any" it passes nothing, and joined by AND it empties the whole result.
    QList<Predicate> groups;
    if (isOn(settings, kSearchVariantText))
        groups.append(searchInVariantsTextPredicate(settings));
    if (isOn(settings, kSearchUnitValues))
        groups.append(searchInTranslationUnitsTextPredicate(settings));
    if (isOn(settings, kSearchProperties))
        groups.append(searchInPropertiesPredicate(settings));
    // An absent setting means AND.
    return combined(groups, numberOf(settings, kAndOr).value_or(1) == 1);
}

QStringList languageFilterCodes(const QString &sourceCode, const QString &targetCode)
{
    QStringList codes;
    // Drops empty codes and exact repeats; the comparison minds case, so "en-US" and "de" give
    // "en-US", "en-us" and "de".
    const auto add = [&codes](const QString &code) {
        if (!code.isEmpty() && !codes.contains(code))
            codes.append(code);
    };
    add(sourceCode);
    add(sourceCode.toLower());
    add(targetCode);
    add(targetCode.toLower());
    return codes;
}

Predicate languageFilterPredicate(const QString &sourceCode, const QString &targetCode)
{
    const QStringList codes = languageFilterCodes(sourceCode, targetCode);
    // Must return before the anyOf below, which would pass no unit when given no parts.
    if (codes.isEmpty())
        return {};
    QList<Predicate> parts;
    for (const QString &code : codes) {
        // Whole codes are compared, so "en" does not let "en-US" through, unlike the search across
        // documents.
        parts.append(UnitFieldPredicate::matching(UnitFieldPredicate::Field::VariantLanguage,
                                                  TermMatcher(code, TermMatcher::Way::Equals, TextCompare::CaseInsensitive)));
    }
    return Predicate::anyOf(parts);
}

Predicate languageFilterPredicate(const TMXModelObject_Header *header)
{
    // Without a header there are no codes to filter by, so every unit passes.
    return header ? languageFilterPredicate(header->sourceLanguage(), header->targetLanguage()) : Predicate();
}

Predicate searchFieldPredicate(Scope scope, const QString &term, TextCompare::Options options)
{
    if (term.isEmpty())
        return {};
    const TermMatcher matcher(term, TermMatcher::Way::Contains, options);
    switch (scope) {
    case Scope::SourceOrTarget:
        return Predicate::anyOf({UnitFieldPredicate::matching(Field::SourceText, matcher),
                                 UnitFieldPredicate::matching(Field::TargetText, matcher)});
    case Scope::Source: return UnitFieldPredicate::matching(Field::SourceText, matcher);
    case Scope::Target: return UnitFieldPredicate::matching(Field::TargetText, matcher);
    case Scope::AnyVariant: return UnitFieldPredicate::matching(Field::VariantText, matcher);
    }
    return {};
}

QList<TextRange> Highlight::ranges(QStringView text, Side side) const
{
    QList<TextRange> found;
    for (const Term &term : terms) {
        if (side == Side::Source ? term.inSource : term.inTarget)
            appendRanges(found, text, term);
    }
    // Each term adds its own run of ranges, so the runs must be merged by start: in "abcabc" the
    // terms "bc" and "a" give 1, 4, 0, 3, sorted to 0, 1, 3, 4. Ranges of different terms may
    // overlap and are not joined.
    std::sort(found.begin(), found.end(), [](const TextRange &a, const TextRange &b) { return a.location < b.location; });
    return found;
}

Highlight Highlight::ofSearchField(Scope scope, const QString &term, TextCompare::Options options)
{
    if (term.isEmpty())
        return {};
    // Any variant includes the two shown.
    const bool source = scope != Scope::Target;
    const bool target = scope != Scope::Source;
    return Highlight{{Term{term, options, source, target}}};
}

Highlight Highlight::ofAdvancedSearch(const QVariantMap &settings)
{
    Highlight highlight;
    // Rows of a group switched off do not filter, so they mark nothing either.
    if (!isOn(settings, kSearchVariantText))
        return highlight;
    for (const QVariantMap &row : rowsOf(settings, kVariantTextRows)) {
        const QString text = row.value(kRowText).toString();
        const qint64 what = numberOf(row, kRowWhat).value_or(1);
        const std::optional<Comparison> comparison = comparisonOf(row);
        // Only the first three choices of "what" concern the texts themselves. A negated row holds
        // where its term is absent, which leaves nothing to mark.
        if (text.isEmpty() || what < 0 || what > 2 || !comparison || comparison->negated
            || comparison->way == TermMatcher::Way::Matches)
            continue;
        // Choice 0 marks both sides, 1 the source only and 2 the target only.
        highlight.terms.append(Term{text, optionsOf(row), what != 2, what != 1});
    }
    return highlight;
}

} // namespace DocumentSearch
