#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A path as whether its name is shown bold: true when nothing exists at the path, like the
 * slant of `pathToDisplayNameItalicTransformer`. One-way.
 */
class TARVEL_WIDGETS_EXPORT pathToDisplayNameBoldTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
