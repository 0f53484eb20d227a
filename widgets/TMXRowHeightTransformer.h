#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

#include <QString>

/*
 * A font size as the height of a table row that shows it: a quarter more than the size, and
 * never less than for an 11-point font. One-way; registered under its class name at start.
 */
class TARVEL_WIDGETS_EXPORT TMXRowHeightTransformer final : public ValueTransformer
{
public:
    static QString name();
    static void registerTransformer();
    static double rowHeightForFontSize(double fontSize);

    // A number gives a number; anything else gives nothing.
    QVariant transformedValue(const QVariant &value) const override;
};
