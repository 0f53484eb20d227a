/*
 * Lenient readers for attribute values and segment text: they take what they can use from the
 * front and give 0, not an error, where no number is found.
 */
#include "TMXAttributeText_p.h"

#include <limits>

namespace TMXAttributeText {

QStringView trimmedOfBlanks(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Stops at the first character that is no digit, so "12abc" gives 12 and "-" gives 0.
qint64 leadingInteger(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype i = 0;
    const bool negative = !trimmed.isEmpty() && trimmed[0] == u'-';
    if (!trimmed.isEmpty() && (trimmed[0] == u'-' || trimmed[0] == u'+'))
        ++i;
    quint64 value = 0;
    for (; i < trimmed.size() && trimmed[i] >= u'0' && trimmed[i] <= u'9'; ++i) {
        value = value * 10 + (trimmed[i].unicode() - u'0');
        if (value > quint64(std::numeric_limits<qint64>::max()))
            return 0; // too large to hold: no number
    }
    return negative ? -qint64(value) : qint64(value);
}

double leadingNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype end = 0;
    // Takes in more than a number may hold; the loop below then shortens it. For "1.5e" the whole
    // run fails to parse, and dropping the "e" gives 1.5.
    while (end < trimmed.size() && (trimmed[end].isDigit() || QStringView(u"+-.eE").contains(trimmed[end])))
        ++end;
    for (; end > 0; --end) { // the longest prefix that reads as a number
        bool ok = false;
        const double value = trimmed.first(end).toDouble(&ok);
        if (ok)
            return value;
    }
    return 0;
}

} // namespace TMXAttributeText
