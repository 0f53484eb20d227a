#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A path as whether its name is shown slanted: true when nothing exists at the path. One-way.
 */
class TARVEL_WIDGETS_EXPORT pathToDisplayNameItalicTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
