#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's registry of applications by MIME type (GIO's desktop entries, mimeapps.list
// and mimeinfo.cache), seen through Qt types so that no GLib header reaches other sources.
// Applications are named by the paths of their .desktop files. GIO reads the XDG folders
// once per process and caches what it finds.
class DesktopApplicationRegistry final
{
public:
    DesktopApplicationRegistry() = delete;

    // The MIME type of files with this extension, by file name alone; none when the
    // extension maps to no known type.
    static std::optional<QString> mimeTypeForSuffix(const QString &suffix);
    // Every application that can open the type, its own or through a parent type.
    static QStringList allApplicationPaths(const QString &mimeType);
    // The applications that declare the type themselves or were associated with it by the
    // user.
    static QStringList recommendedApplicationPaths(const QString &mimeType);
    // The localised name of the application of a .desktop file; none when the file is gone
    // or is no application entry.
    static std::optional<QString> displayName(const QString &desktopFilePath);
};
