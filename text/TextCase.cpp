#include "TextCase_p.h"

#include "CharacterSet.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace TextCase {

QString lowercased(QStringView text)
{
    if (text.isEmpty())
        return text.toString(); // null stays null
    // A read-only alias: ICU copies the text when it maps it.
    icu::UnicodeString mapped(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    mapped.toLower(icu::Locale::getRoot());
    return QString(reinterpret_cast<const QChar *>(mapped.getBuffer()), mapped.length());
}

void uppercaseCharacterAt(QString &text, qsizetype at)
{
    const qsizetype width = CharacterSet::widthAt(text, at);
    text.replace(at, width, QStringView(text).sliced(at, width).toString().toUpper());
}

} // namespace TextCase
