/*
 * Takes the path out of an application value. The null placeholder passes through unchanged; a
 * value of another type or an application with an empty path gives an invalid QVariant.
 */
#include "applicationInstancePathTransformer.h"

#include "applicationInstancePath.h"

QString applicationInstancePathTransformer::name()
{
    return QStringLiteral("applicationInstancePathTransformer");
}

QVariant applicationInstancePathTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::Nullptr)
        return value;
    if (value.metaType() != QMetaType::fromType<applicationInstancePath>())
        return {};
    const QString path = value.value<applicationInstancePath>().path();
    return path.isEmpty() ? QVariant() : QVariant(path);
}
