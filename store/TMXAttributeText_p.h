#pragma once

#include <QStringView>

// Numbers in TMX attribute text, read the same way by the reader and by the element form, and
// the blanks around segment text.
namespace TMXAttributeText {

// The text's leading integer: blanks and a sign allowed, 0 when there is none.
qint64 leadingInteger(QStringView text);
// The text's leading floating-point number, 0 when there is none.
double leadingNumber(QStringView text);
// Without spaces and tabs at either end: a line break inside a segment is part of it.
QStringView trimmedOfBlanks(QStringView text);

} // namespace TMXAttributeText
