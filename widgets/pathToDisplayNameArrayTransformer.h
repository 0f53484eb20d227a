#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A list of paths as the list of their display names, in the same order; an entry that is
 * not a path shows as an empty name, so the positions still match. One-way; none for a value
 * that is not a list.
 */
class TARVEL_WIDGETS_EXPORT pathToDisplayNameArrayTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
