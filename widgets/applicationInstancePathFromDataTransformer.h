#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

#include <QString>

/*
 * The stored form of an application value, as the settings hold it, to the application's
 * .desktop path. One-way. The null placeholder, and a stored empty value, give the null
 * placeholder; data that is no stored application value gives none.
 */
class TARVEL_WIDGETS_EXPORT applicationInstancePathFromDataTransformer final : public ValueTransformer
{
public:
    static QString name();

    QVariant transformedValue(const QVariant &value) const override;
};
