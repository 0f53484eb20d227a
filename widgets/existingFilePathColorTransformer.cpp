/*
 * Unpacks the value into an optional path and picks one of two colours by whether something exists
 * there.
 */
#include "existingFilePathColorTransformer.h"

#include "PathTransformerInput_p.h"

#include <QGuiApplication>
#include <QPalette>

QString existingFilePathColorTransformer::name()
{
    return QStringLiteral("existingFilePathColorTransformer");
}

QColor existingFilePathColorTransformer::textColor()
{
    // Read afresh on each call, so a palette change shows only once the value is transformed
    // again.
    return QGuiApplication::palette().color(QPalette::Text);
}

QColor existingFilePathColorTransformer::colorForPath(const std::optional<QString> &path)
{
    return PathTransformerInput::existsAt(path) ? textColor() : missingFileColor();
}

QVariant existingFilePathColorTransformer::transformedValue(const QVariant &value) const
{
    return colorForPath(PathTransformerInput::path(value));
}
