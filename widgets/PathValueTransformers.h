#pragma once

#include <widgets/widgets_export.h>

#include <QStringList>

/*
 * The named conversions that show paths and URLs in file lists (display names, paths with
 * display names, file names, the colour, slant and weight that mark a file that no longer
 * exists, conversions between paths and file URLs), each a function of `PathConversions`
 * registered under its name. All are one-way.
 */
class TARVEL_WIDGETS_EXPORT PathValueTransformers final
{
public:
    PathValueTransformers() = delete;

    // Registers each under its name.
    static void registerAll();
    static QStringList names();
};
