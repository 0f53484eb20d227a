#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A path as the path with display names (`pathToDisplayNameTransformer::pathWithDisplayNames`).
 * One-way; none for an absent path.
 */
class TARVEL_WIDGETS_EXPORT fullPathToDisplayNameTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
