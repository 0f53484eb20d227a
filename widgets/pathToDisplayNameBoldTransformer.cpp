/*
 * Negates the existence test on the value's path, so a value holding no path gives true as well.
 */
#include "pathToDisplayNameBoldTransformer.h"

#include "PathTransformerInput_p.h"

QString pathToDisplayNameBoldTransformer::name()
{
    return QStringLiteral("pathToDisplayNameBoldTransformer");
}

QVariant pathToDisplayNameBoldTransformer::transformedValue(const QVariant &value) const
{
    return !PathTransformerInput::existsAt(PathTransformerInput::path(value));
}
