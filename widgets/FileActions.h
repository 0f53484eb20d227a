#pragma once

#include <widgets/widgets_export.h>

#include <QStringList>

// Showing and opening files a list names: each missing file gets an alert of its own, and the
// others are still handled.
class TARVEL_WIDGETS_EXPORT FileActions final
{
public:
    FileActions() = delete;
    static void revealFiles(const QStringList &paths);
    static void openFiles(const QStringList &paths);
    // The existing ones of `paths`, after an alert for each missing one.
    static QStringList existingFilesTellingMissingOnes(const QStringList &paths);
};
