#include "TabSeparatedText.h"

QString TabSeparatedText::escaped(QStringView cell)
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

QString TabSeparatedText::unescaped(QStringView cell)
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

QList<QStringList> TabSeparatedText::rows(QStringView text)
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
