// The tab-separated text and string forms of units.

#include "TMXModelObject_TU.h"

#include "StoreLogging.h"
#include "TabSeparatedText.h"
#include "TMXAttributeText_p.h"
#include "TMXModelObject_TUV.h"

#include <foundation/ValueTransformer.h>

#include <QCollator>

#include <algorithm>

namespace {
// Escaped: a tab or line break of the segment must not start another cell or row.
QString cell(const QString &text, bool trim)
{
    // Trimmed before escaping, because an escaped tab or line break at the edge would no longer be
    // a blank to trim.
    return TabSeparatedText::escaped(trim ? TMXAttributeText::trimmedOfBlanks(text) : QStringView(text));
}

QString headerCell(const QString &code)
{
    return TabSeparatedText::escaped(code);
}

// A code as the variants hold it: display names turn back into codes where the language
// conversion is registered; a plain code stays as it is.
QString codeForLookup(const QString &code)
{
    const auto transformer = ValueTransformer::valueTransformerForName(QStringLiteral("TMXLanguageCodeTransformer"));
    // Without a conversion that can be reversed the code is taken as it is.
    if (!transformer || !transformer->allowsReverseTransformation())
        return code;
    const QString reversed = transformer->reverseTransformedValue(code).toString();
    // An empty result means the conversion did not know the text, so the lookup falls back to what
    // was given.
    return reversed.isEmpty() ? code : reversed;
}
} // namespace

QString TMXModelObject_TU::stringRepresentation() const
{
    // Sorts a copy, so the unit's own order stays. Variants with the same code keep their order
    // among themselves.
    QList<TMXModelObject_TUV *> variants(m_tuvs.begin(), m_tuvs.end());
    std::stable_sort(variants.begin(), variants.end(), [](const TMXModelObject_TUV *a, const TMXModelObject_TUV *b) {
        return a->xml__lang() < b->xml__lang();
    });
    QStringList lines;
    for (const TMXModelObject_TUV *tuv : variants)
        lines << tuv->stringRepresentation();
    return lines.join(u'\r');
}

// Writes a row per unit with the source text, the target text or both. For en and de a unit gives
// "en\tde\nHello\tHallo".
QString TMXModelObject_TU::tabDelimitedStringRepresentation(const QList<TMXModelObject_TU *> &units, bool allVariants,
                                                            bool getSourceText, const QString &sourceLanguage,
                                                            bool getTargetText, const QString &targetLanguage,
                                                            bool addLineBreaks, bool trimWhitespace)
{
    if (allVariants)
        return tabDelimitedStringRepresentationForAllVariants(units, addLineBreaks, trimWhitespace);
    qCDebug(lcStore) << "src:" << getSourceText << "tgt:" << getTargetText;
    QStringList rows;
    for (const TMXModelObject_TU *tu : units) {
        QStringList cells;
        if (getSourceText)
            cells << cell(tu->textForLanguage(sourceLanguage), trimWhitespace);
        if (getTargetText)
            cells << cell(tu->textForLanguage(targetLanguage), trimWhitespace);
        rows << cells.join(u'\t');
    }
    QStringList header;
    if (getSourceText && !sourceLanguage.isEmpty())
        header << headerCell(sourceLanguage);
    if (getTargetText && !targetLanguage.isEmpty())
        header << headerCell(targetLanguage);
    // The header row appears only when both columns are asked for and named. A single column is
    // plain text without a heading, and a heading for just one of two columns would not line up.
    const QString headerRow = header.size() == 2 ? header.join(u'\t') + u'\n' : QString();
    return headerRow + rows.join(addLineBreaks ? QStringLiteral("\n") : QString());
}

QString TMXModelObject_TU::tabDelimitedStringRepresentationForAllVariants(const QList<TMXModelObject_TU *> &units,
                                                                          bool, bool trimWhitespace)
{
    // Codes are gathered over the whole list before a row is written, so that rows share the same
    // columns even when units hold different languages.
    QStringList codes;
    for (const TMXModelObject_TU *tu : units) {
        for (const QString &code : tu->segValuesAsLanguageKeyedDictionary().keys()) {
            if (!codes.contains(code))
                codes << code;
        }
    }
    QCollator collator; // the user's locale
    std::sort(codes.begin(), codes.end(), collator);
    QStringList rows;
    for (const TMXModelObject_TU *tu : units) {
        QStringList cells;
        // The keys may be display names, while textForLanguage needs the code, hence the
        // conversion back.
        for (const QString &code : std::as_const(codes))
            cells << cell(tu->textForLanguage(codeForLookup(code)), trimWhitespace);
        rows << cells.join(u'\t');
    }
    QStringList header;
    for (const QString &code : std::as_const(codes))
        header << headerCell(code);
    // Rows are joined by line breaks here whatever the caller asked for.
    return header.join(u'\t') + u'\n' + rows.join(u'\n');
}

// Reads the form written above: the first row names the languages, and later rows become units.
// "en\tde\nHello\tHallo" gives one map whose "tuvs" list holds two variants.
QList<QVariantMap> TMXModelObject_TU::parsedRowsFromTabDelimitedString(const QString &text)
{
    QList<QStringList> rows = TabSeparatedText::rows(text);
    QList<QVariantMap> parsed;
    if (rows.isEmpty())
        return parsed;
    // Taken off the list, so a text with only a header row gives no units.
    const QStringList codes = rows.takeFirst();
    for (const QStringList &row : std::as_const(rows)) {
        QVariantList variants;
        // Stops at the shorter of the two: cells beyond the last code are dropped, and a short row
        // just has fewer variants.
        for (qsizetype i = 0; i < row.size() && i < codes.size(); ++i) {
            // An empty cell means the unit has no variant in that language, not one with empty
            // text.
            if (!row.at(i).isEmpty() && !codes.at(i).isEmpty())
                variants.append(QVariantMap{{QStringLiteral("xml__lang"), codes.at(i)}, {QStringLiteral("segValue"), row.at(i)}});
        }
        // A row without usable cells still adds a map with an empty list, so results match the
        // rows one to one.
        parsed.append({{QStringLiteral("tuvs"), variants}});
    }
    return parsed;
}
