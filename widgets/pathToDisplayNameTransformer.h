#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

#include <QString>

/*
 * A path as the name a file manager shows for it. On Linux that is the file's own name:
 * names are not localised through the file system and extensions are never hidden. The root
 * folder is shown as "/". One-way; none for an absent path.
 */
class TARVEL_WIDGETS_EXPORT pathToDisplayNameTransformer final : public ValueTransformer
{
public:
    static QString name();
    static QString displayName(const QString &path);
    // Every component of an existing path by its display name, joined by "/"; a path at
    // which nothing exists is given back unchanged.
    static QString pathWithDisplayNames(const QString &path);

    QVariant transformedValue(const QVariant &value) const override;
};
