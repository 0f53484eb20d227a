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
QString cell(const QString &text, bool trim)
{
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
    text.reserve(cell.size());
    for (const QChar c : cell) {
        switch (c.unicode()) {
        case u'\\': text += QLatin1String("\\\\"); break;
        case u'\t': text += QLatin1String("\\t"); break;
        case u'\n': text += QLatin1String("\\n"); break;
        case u'\r': text += QLatin1String("\\r"); break;
        default: text += c;
        }
    }
    return text;
}

QString unescaped(QStringView cell)
{
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == u'\\' && i + 1 < cell.size()) {
            const char16_t next = cell.at(i + 1).unicode();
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
    if (!rows.isEmpty() && rows.last() == QStringList{QString()})
        rows.removeLast();
    return rows;
}

QList<QStringList> pasteableRows(QStringView text)
{
    const auto endsLine = [](char16_t c) {
        return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
    };
    QList<QStringList> rows;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsLine(text.at(i).unicode()))
            continue;
        if (i < text.size() || start < text.size()) {
            QStringList cells;
            for (QStringView cell : text.sliced(start, i - start).split(u'\t'))
                cells.append(cell.toString());
            rows.append(cells);
        }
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
    QStringList rows;
    for (const TMXModelObject_TU *tu : units) {
        QStringList cells;
        if (options.getSourceText)
            cells << cell(tu->textForLanguage(options.sourceLanguage), options.trimWhitespace);
        if (options.getTargetText)
            cells << cell(tu->textForLanguage(options.targetLanguage), options.trimWhitespace);
        rows << cells.join(u'\t');
    }
    QStringList header;
    if (options.getSourceText && !options.sourceLanguage.isEmpty())
        header << headerCell(options.sourceLanguage);
    if (options.getTargetText && !options.targetLanguage.isEmpty())
        header << headerCell(options.targetLanguage);
    const QString headerRow = header.size() == 2 ? header.join(u'\t') + u'\n' : QString();
    return headerRow + rows.join(options.addLineBreaks ? QStringLiteral("\n") : QString());
}

QString tabDelimitedStringRepresentationForAllVariants(const QList<TMXModelObject_TU *> &units, bool trimWhitespace)
{
    QStringList codes;
    for (const TMXModelObject_TU *tu : units) {
        for (const QString &code : tu->segValuesAsLanguageKeyedDictionary().keys()) {
            if (!codes.contains(code))
                codes << code;
        }
    }
    QCollator collator; // the user's locale
    std::sort(codes.begin(), codes.end(), collator);
    // Looked up once per column, not once per cell: a copy may hold a hundred thousand units.
    QStringList lookupCodes;
    for (const QString &code : std::as_const(codes))
        lookupCodes << codeForLookup(code);
    QStringList rows;
    rows.reserve(units.size());
    for (const TMXModelObject_TU *tu : units) {
        QStringList cells;
        for (const QString &code : std::as_const(lookupCodes))
            cells << cell(tu->textForLanguage(code), trimWhitespace);
        rows << cells.join(u'\t');
    }
    QStringList header;
    for (const QString &code : std::as_const(codes))
        header << headerCell(code);
    return header.join(u'\t') + u'\n' + rows.join(u'\n');
}

QList<QVariantMap> parsedRowsFromTabDelimitedString(const QString &text)
{
    QList<QStringList> rows = TabSeparatedText::rows(text);
    QList<QVariantMap> parsed;
    if (rows.isEmpty())
        return parsed;
    const QStringList codes = rows.takeFirst();
    for (const QStringList &row : std::as_const(rows)) {
        QVariantList variants;
        for (qsizetype i = 0; i < row.size() && i < codes.size(); ++i) {
            if (!row.at(i).isEmpty() && !codes.at(i).isEmpty())
                variants.append(QVariantMap{{QStringLiteral("xml__lang"), codes.at(i)}, {QStringLiteral("segValue"), row.at(i)}});
        }
        parsed.append({{QStringLiteral("tuvs"), variants}});
    }
    return parsed;
}
} // namespace TabSeparatedText
