#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

#include <QString>

/*
 * An application value (applicationInstancePath) as its .desktop path, for choosers that bind
 * to paths. One-way; the null placeholder passes unchanged, anything else gives none.
 */
class TARVEL_WIDGETS_EXPORT applicationInstancePathTransformer final : public ValueTransformer
{
public:
    static QString name();

    QVariant transformedValue(const QVariant &value) const override;
};
