/*
 * Turns units into tab-separated text, and such text back into cells and per-row variant maps.
 * Every cell is written through one escaping routine, which leaves no raw tab or line break inside
 * it; reading can therefore split on raw line feeds and tabs first and unescape each cell
 * afterwards. The all-variants form and its parser share a layout whose first row names the
 * language of each column. Text from other programs takes a separate path that never unescapes.
 */
#include "TabSeparatedText.h"

#include "StoreLogging.h"
#include "TMXAttributeText_p.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"

#include <foundation/ValueTransformer.h>

#include <QCollator>

#include <algorithm>

namespace {
// Escaped: a tab or line break of the segment must not start another cell or row.
void appendEscaped(QString &text, QStringView cell)
{
    // Must name the same characters as the switch below: one missing here would go out raw
    // whenever the cell holds no other special character.
    const auto special = [](QChar c) { return c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r'; };
    if (std::none_of(cell.begin(), cell.end(), special)) {
        text += cell; // most cells: no character at a time
        return;
    }
    for (const QChar c : cell) {
        switch (c.unicode()) {
        case u'\\': text += QLatin1String("\\\\"); break;
        case u'\t': text += QLatin1String("\\t"); break;
        case u'\n': text += QLatin1String("\\n"); break;
        case u'\r': text += QLatin1String("\\r"); break;
        default: text += c;
        }
    }
}

// The text of the unit's variant of `code`, without a copy; null when it has none.
QStringView textOfLanguage(const TMXModelObject_TU &unit, const QString &code)
{
    const TMXModelObject_TUV *tuv = unit.tuvForLanguage(code);
    return tuv ? tuv->segView() : QStringView();
}

// Trimming sees the raw text, before escaping turns tabs and line breaks into a backslash and a
// letter.
void appendCell(QString &text, QStringView cell, bool trim)
{
    appendEscaped(text, trim ? TMXAttributeText::trimmedOfBlanks(cell) : cell);
}

// The cells, escaped, between tabs.
void appendRow(QString &text, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += u'\t';
        appendEscaped(text, cells.at(i));
    }
}

// The upper-cased codes of the units' variants, each once. The variants' own codes are compared
// first: a hundred thousand units hold a handful of them.
QStringList codesOfUnits(const QList<TMXModelObject_TU *> &units)
{
    // Spellings as found, against the upper-cased results in `codes`: "en-US" and "EN-us" fill two
    // entries here but give one code, "EN-US".
    QStringList held;
    QStringList codes;
    for (const TMXModelObject_TU *tu : units) {
        for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
            const QString &code = tuv->xml__lang();
            if (code.isEmpty() || held.contains(code))
                continue;
            held << code;
            if (!codes.contains(code.toUpper()))
                codes << code.toUpper();
        }
    }
    return codes;
}

// A code as the variants hold it: display names turn back into codes where the language
// conversion is registered; a plain code stays as it is.
QString codeForLookup(const QString &code)
{
    const auto transformer = ValueTransformer::valueTransformerForName(QStringLiteral("TMXLanguageCodeTransformer"));
    if (!transformer || !transformer->allowsReverseTransformation())
        return code;
    const QString reversed = transformer->reverseTransformedValue(code).toString();
    return reversed.isEmpty() ? code : reversed;
}
} // namespace

namespace TabSeparatedText {
QString escaped(QStringView cell)
{
    QString text;
    // Enough when nothing needs escaping; each escaped character makes the text one longer and it
    // grows by itself.
    text.reserve(cell.size());
    appendEscaped(text, cell);
    return text;
}

QString unescaped(QStringView cell)
{
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        // Pairs are consumed from left to right, so an escaped backslash followed by a t gives a
        // backslash and a t. Replacing one escape after another over the whole text could read a
        // tab there.
        if (c == u'\\' && i + 1 < cell.size()) {
            const char16_t next = cell.at(i + 1).unicode();
            // Zero means no known escape: the backslash is then kept as it is, and the next
            // character gets its own turn in the loop.
            const char16_t plain = next == u't' ? u'\t' : next == u'n' ? u'\n' : next == u'r' ? u'\r' : next == u'\\' ? u'\\' : 0;
            if (plain) {
                text += QChar(plain);
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

QList<QStringList> rows(QStringView text)
{
    QList<QStringList> rows;
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1); // escaped cells hold no CR: this one ends a CR LF line
        QStringList cells;
        for (QStringView cell : line.split(u'\t'))
            cells.append(unescaped(cell));
        rows.append(cells);
    }
    // Text that ends in a line feed, or is empty, splits into a last line of one empty cell. Only
    // one such row goes: "a", LF, LF still gives two rows, the second blank.
    if (!rows.isEmpty() && rows.last() == QStringList{QString()})
        rows.removeLast();
    return rows;
}

QList<QStringList> pasteableRows(QStringView text)
{
    const auto endsLine = [](char16_t c) {
        // The range from LF to CR also takes in VT and FF, which lie between them.
        return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
    };
    QList<QStringList> rows;
    qsizetype start = 0;
    // Runs one step past the last character, so that a last line without a terminator is closed by
    // the same code.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsLine(text.at(i).unicode()))
            continue;
        // A terminator always closes a row, even a blank one; the end of the text does so only if
        // characters remain. "a", LF, LF, "b" gives three rows, "a", LF just one.
        if (i < text.size() || start < text.size()) {
            QStringList cells;
            for (QStringView cell : text.sliced(start, i - start).split(u'\t'))
                cells.append(cell.toString());
            rows.append(cells);
        }
        // Steps over the LF of a CR LF pair, which would otherwise add a blank row.
        if (i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    return rows;
}

QString tabDelimitedStringRepresentation(const QList<TMXModelObject_TU *> &units, const UnitTextOptions &options)
{
    if (options.allVariants)
        return tabDelimitedStringRepresentationForAllVariants(units, options.trimWhitespace);
    qCDebug(lcStore) << "src:" << options.getSourceText << "tgt:" << options.getTargetText;
    QString text;
    if (options.getSourceText && options.getTargetText && !options.sourceLanguage.isEmpty()
        && !options.targetLanguage.isEmpty()) {
        appendRow(text, {options.sourceLanguage, options.targetLanguage});
        text += u'\n';
    }
    for (qsizetype row = 0; row < units.size(); ++row) {
        // The break goes between units, not after the last one. The line feed after the row of
        // codes does not depend on this option.
        if (row > 0 && options.addLineBreaks)
            text += u'\n';
        const TMXModelObject_TU &tu = *units.at(row);
        if (options.getSourceText)
            appendCell(text, textOfLanguage(tu, options.sourceLanguage), options.trimWhitespace);
        // Written even if either text is missing, so the target stays in the second column.
        if (options.getSourceText && options.getTargetText)
            text += u'\t';
        if (options.getTargetText)
            appendCell(text, textOfLanguage(tu, options.targetLanguage), options.trimWhitespace);
    }
    return text;
}

QString tabDelimitedStringRepresentationForAllVariants(const QList<TMXModelObject_TU *> &units, bool trimWhitespace)
{
    QStringList codes = codesOfUnits(units);
    // Column order can thus differ between users; the parser is unaffected, as it takes each
    // column's language from the first row.
    QCollator collator; // the user's locale
    std::sort(codes.begin(), codes.end(), collator);
    // Looked up once per column, not once per cell: a copy may hold a hundred thousand units.
    QStringList lookupCodes;
    for (const QString &code : std::as_const(codes))
        lookupCodes << codeForLookup(code);
    QString text;
    // Same order as `lookupCodes`, which is what puts each text under its own code. Without units
    // there are no codes, and the result is a lone line feed.
    appendRow(text, codes);
    text += u'\n';
    for (qsizetype row = 0; row < units.size(); ++row) {
        if (row > 0)
            text += u'\n';
        for (qsizetype column = 0; column < lookupCodes.size(); ++column) {
            if (column > 0)
                text += u'\t';
            // A unit without this language yields an empty cell, which keeps the later columns in
            // place.
            appendCell(text, textOfLanguage(*units.at(row), lookupCodes.at(column)), trimWhitespace);
        }
    }
    return text;
}

QList<QVariantMap> parsedRowsFromTabDelimitedString(const QString &text)
{
    QList<QStringList> rows = TabSeparatedText::rows(text);
    QList<QVariantMap> parsed;
    if (rows.isEmpty())
        return parsed;
    // The emptiness check above has to come first, since `takeFirst` needs a row to take.
    const QStringList codes = rows.takeFirst();
    for (const QStringList &row : std::as_const(rows)) {
        QVariantList variants;
        // Cells beyond the last code have no language and are dropped; a short row simply gives
        // fewer variants. Under EN and DE, the row "Hello" with an empty second cell gives one EN
        // variant.
        for (qsizetype i = 0; i < row.size() && i < codes.size(); ++i) {
            if (!row.at(i).isEmpty() && !codes.at(i).isEmpty())
                variants.append(QVariantMap{{QStringLiteral("xml__lang"), codes.at(i)}, {QStringLiteral("segValue"), row.at(i)}});
        }
        // Added even when no cell gave a variant, so results match the rows below the codes one to
        // one.
        parsed.append({{QStringLiteral("tuvs"), variants}});
    }
    return parsed;
}
} // namespace TabSeparatedText
