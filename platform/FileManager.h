#pragma once

#include <platform/platform_export.h>

#include <QStringList>

// The desktop's file manager and default applications, for files of the user's.
class TARVEL_PLATFORM_EXPORT FileManager final
{
public:
    FileManager() = delete;
    // The file manager shows the files selected (its D-Bus interface); without one, their
    // folders open instead.
    static void showItems(const QStringList &paths);
    // Each file opens in the application the desktop has for its type.
    static void openItems(const QStringList &paths);
};
