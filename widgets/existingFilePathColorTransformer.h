#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

#include <QColor>
#include <QString>

#include <optional>

/*
 * A path as the colour of its entry: the normal text colour when something exists at the
 * path, red otherwise, for an absent path too. One-way. Registered at start, like every path
 * conversion (`PathValueTransformers`).
 */
class TARVEL_WIDGETS_EXPORT existingFilePathColorTransformer final : public ValueTransformer
{
public:
    static QString name();
    // Readable on light and on dark backgrounds.
    static QColor missingFileColor() { return QColor(0xe5, 0x39, 0x35); }
    // The application palette's text colour at the time of asking.
    static QColor textColor();
    static QColor colorForPath(const std::optional<QString> &path);

    QVariant transformedValue(const QVariant &value) const override;
};
