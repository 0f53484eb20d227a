#pragma once

#include <widgets/SearchTermHighlighter.h>

#include <lookup/SearchTermHighlightStyle.h>
#include <lookup/StyledString.h>

#include <foundation/Settings.h>

#include <QColor>
#include <QFont>
#include <QStringList>

// Ranges written "4+3 19+3" (location+length) and the style of each code unit of a styled
// text as one letter, so that table rows read like the text they describe.
namespace HighlightFixtures {

inline const QColor kMatch(0xff, 0xc8, 0x00);
inline const QColor kExact(0x40, 0xa0, 0xff);

inline QList<TextRange> ranges(const QString &list)
{
    QList<TextRange> result;
    for (const QString &item : list.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u'+');
        result.append({parts.at(0).toLongLong(), parts.at(1).toLongLong()});
    }
    return result;
}

// '.' white, 'm' match colour, 'e' whole-term colour, '?' other; upper case (or '*' for '.')
// where bold.
inline QString styleMap(const StyledString &s)
{
    QString map;
    for (qsizetype i = 0; i < s.length(); ++i) {
        const QTextCharFormat format = s.formatAt(i);
        const QColor colour = format.foreground().color();
        QChar letter = colour == QColor(Qt::white) ? u'.' : colour == kMatch ? u'm' : colour == kExact ? u'e' : u'?';
        if (format.fontWeight() == QFont::Bold)
            letter = letter == u'.' ? u'*' : letter.toUpper();
        map.append(letter);
    }
    return map;
}

// A highlighter that answers with fixed ranges for source texts and others for target texts.
inline SearchTermHighlighter fixedHighlighter(const QString &matches, const QString &wholeTerms,
                                              const QString &targetMatches = {})
{
    const auto fixed = [](const QString &list) { return [list](const QString &) { return ranges(list); }; };
    return {fixed(matches), fixed(wholeTerms), fixed(targetMatches), {}};
}

inline void setHighlightStyle(bool bold)
{
    Settings &settings = Settings::shared();
    settings.setValue(QStringLiteral("searchTermColor"), SearchTermHighlightStyle::archivedColor(kMatch));
    settings.setValue(QStringLiteral("exactSearchTermColor"), SearchTermHighlightStyle::archivedColor(kExact));
    settings.setValue(QStringLiteral("boldSearchTerms"), bold);
}

inline void resetHighlightStyle()
{
    for (const char *key : {"searchTermColor", "exactSearchTermColor", "boldSearchTerms", "tmxFontSize"})
        Settings::shared().resetToFactoryValue(QString::fromLatin1(key));
}

} // namespace HighlightFixtures
