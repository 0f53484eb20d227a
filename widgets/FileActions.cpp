/*
 * Sorts a list of paths into existing and missing files, runs one alert for each missing one and
 * passes the rest on to the file manager in a single call. Both actions go through the same
 * filter.
 */
#include "FileActions.h"

#include "PathConversions.h"

#include <foundation/Alert.h>
#include <platform/FileManager.h>

#include <QCoreApplication>
#include <QFileInfo>

QStringList FileActions::existingFilesTellingMissingOnes(const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        // QFileInfo::exists follows links, so a link whose target is gone counts as missing.
        if (QFileInfo::exists(path)) {
            existing.append(path);
            continue;
        }
        AlertRequest request;
        request.message =
            QCoreApplication::translate("FileActions", "\"%1\" could not be found.").arg(QFileInfo(path).fileName());
        request.informativeText =
            QCoreApplication::translate("FileActions", "The file formerly located at %1 may have been moved or deleted.")
                .arg(PathConversions::pathWithDisplayNames(path));
        request.buttons = {QCoreApplication::translate("FileActions", "OK")};
        Alert::run(request);
    }
    return existing;
}

void FileActions::revealFiles(const QStringList &paths)
{
    // The call is made even when no path is left; showItems then gets an empty list.
    FileManager::showItems(existingFilesTellingMissingOnes(paths));
}

void FileActions::openFiles(const QStringList &paths)
{
    FileManager::openItems(existingFilesTellingMissingOnes(paths));
}
