#pragma once

#include <widgets/widgets_export.h>

#include <QColor>
#include <QString>
#include <QUrl>

/*
 * How file lists show paths and URLs: the name a file manager shows, the file name a path or
 * URL ends in, the colour that marks a file that no longer exists, and the conversions between
 * paths and file URLs. The named conversions of `PathValueTransformers` are made of these.
 */
namespace PathConversions {

// The name a file manager shows for a path. On Linux that is the file's own name: names are
// not localised through the file system and extensions are never hidden. The root folder is
// shown as "/".
TARVEL_WIDGETS_EXPORT QString displayName(const QString &path);
// Every component of an existing path by its display name, joined by "/"; a path at which
// nothing exists is given back unchanged.
TARVEL_WIDGETS_EXPORT QString pathWithDisplayNames(const QString &path);

// The last path component of a path or of the text of a URL, with percent escapes decoded
// («/tm/My%20File.tmx» gives «My File.tmx»). Trailing slashes do not count; the root is "/".
// Escapes are read as UTF-8, the encoding of Linux file names; a component whose escapes do
// not spell UTF-8 stays as it is.
TARVEL_WIDGETS_EXPORT QString fileName(const QString &pathOrURLText);

// The local path of a file URL; empty for any other URL.
TARVEL_WIDGETS_EXPORT QString URLtoFilePath(const QUrl &url);
// The file URL of a path, made absolute against the working folder; an empty URL for an
// empty path.
TARVEL_WIDGETS_EXPORT QUrl filePathToURL(const QString &path);

// Whether something exists at a path; never at an empty one.
TARVEL_WIDGETS_EXPORT bool existsAt(const QString &path);
// Readable on light and on dark backgrounds.
inline QColor missingFileColor()
{
    return QColor(0xe5, 0x39, 0x35);
}
// The application palette's text colour at the time of asking.
TARVEL_WIDGETS_EXPORT QColor textColor();
// The colour of a path's entry in a list: the text colour when something exists at the path,
// the missing-file colour otherwise.
TARVEL_WIDGETS_EXPORT QColor colorForPath(const QString &path);

} // namespace PathConversions
