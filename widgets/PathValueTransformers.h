#pragma once

#include <widgets/widgets_export.h>

#include <QStringList>

/*
 * The conversions that show paths and URLs in file lists: display names, paths with display
 * names, file names, the colour, slant and weight that mark a file that no longer exists, and
 * conversions between paths and file URLs. Views find each by its class name once registered.
 */
class TARVEL_WIDGETS_EXPORT PathValueTransformers final
{
public:
    PathValueTransformers() = delete;

    // Registers one instance of each under its name.
    static void registerAll();
    static QStringList names();
};
