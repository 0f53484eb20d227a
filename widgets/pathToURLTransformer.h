#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A path as its file URL (`urlToPathTransformer::filePathToURL`). One-way; none for an absent
 * or empty path.
 */
class TARVEL_WIDGETS_EXPORT pathToURLTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
