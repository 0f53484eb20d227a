/*
 * Runs the entries of a list through one pathToDisplayNameTransformer and collects the results as
 * a QStringList.
 */
#include "pathToDisplayNameArrayTransformer.h"

#include "PathTransformerInput_p.h"

#include <widgets/pathToDisplayNameTransformer.h>

#include <QStringList>

QString pathToDisplayNameArrayTransformer::name()
{
    return QStringLiteral("pathToDisplayNameArrayTransformer");
}

QVariant pathToDisplayNameArrayTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QVariantList> paths = PathTransformerInput::list(value);
    if (!paths)
        return {};
    const pathToDisplayNameTransformer entry;
    QStringList names;
    names.reserve(paths->size());
    // An entry without a path gives an invalid QVariant, whose toString() is empty; skipping it
    // would shift the later names.
    for (const QVariant &path : *paths)
        names.append(entry.transformedValue(path).toString());
    return names;
}
