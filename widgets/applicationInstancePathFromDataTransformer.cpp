/*
 * Decodes stored bytes through applicationInstancePath::initWithCoder and returns the path they
 * hold. Unreadable bytes are logged and give an invalid QVariant, while a value of another type
 * gives the same without a log entry.
 */
#include "applicationInstancePathFromDataTransformer.h"

#include "PathTransformerInput_p.h"
#include "WidgetsLogging.h"
#include "applicationInstancePath.h"

QString applicationInstancePathFromDataTransformer::name()
{
    return QStringLiteral("applicationInstancePathFromDataTransformer");
}

QVariant applicationInstancePathFromDataTransformer::transformedValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::Nullptr)
        return value;
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    const std::optional<applicationInstancePath> app = applicationInstancePath::initWithCoder(value.toByteArray());
    if (!app) {
        qCWarning(lcWidgets) << "A stored application could not be read; it is shown as none";
        return {};
    }
    // A stored empty application is a valid choice of nothing, so it gives the placeholder and not
    // the invalid QVariant used for unreadable data.
    return app->isEmpty() ? PathTransformerInput::nullPlaceholder() : QVariant(app->path());
}
