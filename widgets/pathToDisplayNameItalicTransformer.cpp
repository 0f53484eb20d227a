/*
 * Repeats the negated existence test of pathToDisplayNameBoldTransformer separately, so a change
 * here does not reach the bold flag.
 */
#include "pathToDisplayNameItalicTransformer.h"

#include "PathTransformerInput_p.h"

QString pathToDisplayNameItalicTransformer::name()
{
    return QStringLiteral("pathToDisplayNameItalicTransformer");
}

QVariant pathToDisplayNameItalicTransformer::transformedValue(const QVariant &value) const
{
    return !PathTransformerInput::existsAt(PathTransformerInput::path(value));
}
