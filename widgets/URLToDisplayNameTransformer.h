#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A file URL as the display name of its path (`pathToDisplayNameTransformer`). One-way; none
 * for an absent value or a URL that names no local file.
 */
class TARVEL_WIDGETS_EXPORT URLToDisplayNameTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
