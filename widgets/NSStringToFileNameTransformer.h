#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

#include <QString>

/*
 * A path or the text of a URL as the file name it ends in: its last path component with
 * percent escapes decoded («/tm/My%20File.tmx» gives «My File.tmx»). One-way; the null
 * placeholder for an absent value.
 */
class TARVEL_WIDGETS_EXPORT NSStringToFileNameTransformer final : public ValueTransformer
{
public:
    static QString name();
    // Trailing slashes do not count; the root is "/". Escapes are read as UTF-8, the
    // encoding of Linux file names; a component whose escapes do not spell UTF-8 stays as it is.
    static QString fileName(const QString &pathOrURLText);

    QVariant transformedValue(const QVariant &value) const override;
};
