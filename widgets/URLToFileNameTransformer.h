#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

/*
 * A URL as the file name it ends in: the last path component of its full, escaped text with
 * the escapes decoded («file:///tm/My%20File.tmx» gives «My File.tmx»). One-way; the null
 * placeholder for an absent value.
 */
class TARVEL_WIDGETS_EXPORT URLToFileNameTransformer final : public ValueTransformer
{
public:
    static QString name();
    QVariant transformedValue(const QVariant &value) const override;
};
