#pragma once

#include <document/document_export.h>

#include <foundation/Predicate.h>
#include <foundation/TextCompare.h>
#include <foundation/TextRange.h>

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TMXModelObject_Header;

/*
 * The filters a document's unit list takes from its window's search controls: the search field
 * (a term in the source or target text, or another choice of texts, under compare options), the
 * language filter (units with a variant in the document's source or target language) and the
 * advanced search, built from its settings: rows of conditions on variant texts, on the unit's
 * values and on properties, each group of rows and the groups themselves combined with AND or
 * OR. An AND of nothing passes every unit, an OR of nothing none. Terms and codes are operands
 * only, never part of a filter's structure.
 */
namespace DocumentSearch {

// The advanced-search settings, and the keys of one row.
inline constexpr QLatin1String kSearchVariantText{"advSearch_SearchVariantText"};
inline constexpr QLatin1String kSearchUnitValues{"advSearch_SearchTUValues"};
inline constexpr QLatin1String kSearchProperties{"advSearch_SearchProperties"};
inline constexpr QLatin1String kAndOr{"advSearch_AndOr"};
inline constexpr QLatin1String kVariantTextRows{"advSearch_TUVText"};
inline constexpr QLatin1String kVariantTextAllOrAny{"advSearch_SearchVariantTextAllOrAny"};
inline constexpr QLatin1String kUnitValueRows{"advSearch_TU"};
inline constexpr QLatin1String kUnitValuesAllOrAny{"advSearch_SearchTUValuesAllOrAny"};
inline constexpr QLatin1String kPropertyRows{"advSearch_Props"};
inline constexpr QLatin1String kPropertiesAllOrAny{"advSearch_SearchPropertiesAllOrAny"};
inline constexpr QLatin1String kRowWhat{"what"};
inline constexpr QLatin1String kRowHow{"how"};
inline constexpr QLatin1String kRowCase{"case"};
inline constexpr QLatin1String kRowText{"text"};
inline constexpr QLatin1String kRowType{"type"};
inline constexpr QLatin1String kRowWhere{"where"};

// A row's "how", in its numbering.
enum class How { Matches, DoesNotMatch, BeginsWith, EndsWith, Contains, DoesNotContain };
inline constexpr int HowCount = 6;
// The number of "what" choices of a variant-text and of a unit-value row.
inline constexpr int VariantTextWhatCount = 10;
inline constexpr int UnitValueWhatCount = 7;

TARVEL_DOCUMENT_EXPORT Predicate advancedSearchPredicate(const QVariantMap &settings);
TARVEL_DOCUMENT_EXPORT Predicate searchInVariantsTextPredicate(const QVariantMap &settings);
TARVEL_DOCUMENT_EXPORT Predicate searchInTranslationUnitsTextPredicate(const QVariantMap &settings);
TARVEL_DOCUMENT_EXPORT Predicate searchInPropertiesPredicate(const QVariantMap &settings);

// Units with a variant whose language is, ignoring case, the source or the target code; none
// given, every unit.
TARVEL_DOCUMENT_EXPORT QStringList languageFilterCodes(const QString &sourceCode, const QString &targetCode);
TARVEL_DOCUMENT_EXPORT Predicate languageFilterPredicate(const QString &sourceCode, const QString &targetCode);
TARVEL_DOCUMENT_EXPORT Predicate languageFilterPredicate(const TMXModelObject_Header *header);

// Which texts the search field looks in, in the order of its menu.
enum class Scope { SourceOrTarget, Source, Target, AnyVariant };
inline constexpr int ScopeCount = 4;
// The search field's compare options, in the order of its menu (as the look-up panel's modes).
inline constexpr TextCompare::Options SearchFieldOptions[] = {
    TextCompare::CaseInsensitive, TextCompare::Exact, TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive};

// The plain filter of the search field: units whose chosen texts contain the term; every unit
// for an empty term.
TARVEL_DOCUMENT_EXPORT Predicate searchFieldPredicate(Scope scope, const QString &term, TextCompare::Options options);

/*
 * What to mark in the texts a filter found: terms with the compare options and the texts
 * (source, target) they were searched in, so that a hit found ignoring accents is marked
 * ignoring accents too.
 */
struct TARVEL_DOCUMENT_EXPORT Highlight
{
    enum class Side { Source, Target };
    struct Term
    {
        QString text;
        TextCompare::Options options = TextCompare::CaseInsensitive;
        bool inSource = true;
        bool inTarget = true;
    };
    QList<Term> terms;

    bool isEmpty() const { return terms.isEmpty(); }
    // Every occurrence of each term in `text` from its start, without overlaps, in order.
    QList<TextRange> ranges(QStringView text, Side side) const;

    static Highlight ofSearchField(Scope scope, const QString &term, TextCompare::Options options);
    // The positive text rows (contains, begins or ends with) on the variants' texts.
    static Highlight ofAdvancedSearch(const QVariantMap &settings);
};

} // namespace DocumentSearch
