#include "pathToDisplayNameTransformer.h"

#include "PathTransformerInput_p.h"

#include <QDir>
#include <QFileInfo>

QString pathToDisplayNameTransformer::name()
{
    return QStringLiteral("pathToDisplayNameTransformer");
}

QString pathToDisplayNameTransformer::displayName(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString name = QFileInfo(clean).fileName();
    return name.isEmpty() && clean == u'/' ? clean : name;
}

// Each component's display name is its own name here, so the components of an existing path
// spell its absolute form.
QString pathToDisplayNameTransformer::pathWithDisplayNames(const QString &path)
{
    if (!PathTransformerInput::existsAt(path))
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QVariant pathToDisplayNameTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QString> path = PathTransformerInput::path(value);
    return path ? QVariant(displayName(*path)) : QVariant();
}
