/*
 * Turns a font size into a row height of 1.25 times the size, with sizes below 11 counted as 11:
 * 16 gives 20, and 9 gives 13.75.
 */
#include "TMXRowHeightTransformer.h"

#include <algorithm>

QString TMXRowHeightTransformer::name()
{
    return QStringLiteral("TMXRowHeightTransformer");
}

void TMXRowHeightTransformer::registerTransformer()
{
    setValueTransformer(std::make_shared<TMXRowHeightTransformer>(), name());
}

double TMXRowHeightTransformer::rowHeightForFontSize(double fontSize)
{
    return 1.25 * std::max(fontSize, 11.0);
}

QVariant TMXRowHeightTransformer::transformedValue(const QVariant &value) const
{
    bool isNumber = false;
    const double size = value.toDouble(&isNumber);
    // A QVariant would also convert the string "12" or a bool to a number, so these types are
    // turned down by name.
    const bool numeric = value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Bool;
    return isNumber && numeric ? QVariant(rowHeightForFontSize(size)) : QVariant();
}
