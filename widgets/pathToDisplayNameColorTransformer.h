#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A path as the colour of its name in a list: the missing-file red when nothing exists at
 * the path, otherwise the normal text colour. One-way.
 */
class TARVEL_WIDGETS_EXPORT pathToDisplayNameColorTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
