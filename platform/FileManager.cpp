/*
 * Hands files to the desktop, either to be shown in their folders or to be opened. Showing is an
 * asynchronous D-Bus call, and openContainingFolders is the fallback both when there is no session
 * bus and when the call comes back with an error.
 */
#include "FileManager.h"

#include "PlatformLogging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
// Paths /a/x, /a/y and /b/z open /a and /b, one request for each folder.
void openContainingFolders(const QStringList &paths)
{
    QStringList folders;
    for (const QString &path : paths)
        folders.append(QFileInfo(path).absolutePath());
    folders.removeDuplicates();
    for (const QString &folder : folders)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
} // namespace

void FileManager::showItems(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolders(paths);
        return;
    }
    QStringList uris;
    // The D-Bus method takes URIs, not paths; full encoding turns a space into %20, for example.
    for (const QString &path : paths)
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // The application owns the watcher because this static method has no object to hold it until
    // the reply arrives.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, QCoreApplication::instance(),
                     [paths](QDBusPendingCallWatcher *finished) {
                         // A missing file manager service also ends up here, as an error reply.
                         // The paths were captured by value since showItems has long returned.
                         if (finished->isError()) {
                             qCDebug(lcPlatform) << "no file manager shows items:" << finished->error().message();
                             openContainingFolders(paths);
                         }
                         finished->deleteLater();
                     });
}

void FileManager::openItems(const QStringList &paths)
{
    for (const QString &path : paths)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
