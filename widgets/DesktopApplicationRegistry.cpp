/*
 * Answers questions about MIME types and desktop entries by calling GIO and copying the results
 * into Qt types. An extension is turned into a MIME type, that type into .desktop paths, and a
 * path into a name to show. GLib results that must be released sit in a unique_ptr with a matching
 * deleter, so early returns release them too.
 */
#include "DesktopApplicationRegistry_p.h"

#include <QByteArray>
#include <QFile>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace {

struct GFreeDeleter
{
    void operator()(gchar *text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

struct GObjectDeleter
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using GDesktopAppInfoPtr = std::unique_ptr<GDesktopAppInfo, GObjectDeleter>;

// The GIO calls hand over both the list cells and a reference on each entry, so both are released.
struct GAppInfoListDeleter
{
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};
using GAppInfoList = std::unique_ptr<GList, GAppInfoListDeleter>;

// The .desktop paths of the entries, in the registry's order; entries without a file (none
// that GIO makes on Linux) are left out.
QStringList desktopFilePaths(const GAppInfoList &apps)
{
    QStringList paths;
    for (const GList *item = apps.get(); item; item = item->next) {
        if (!G_IS_DESKTOP_APP_INFO(item->data))
            continue;
        // The string belongs to the entry and must be copied before the list is freed.
        const char *fileName = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(item->data));
        if (fileName)
            paths.append(QFile::decodeName(fileName));
    }
    return paths;
}

} // namespace

std::optional<QString> DesktopApplicationRegistry::mimeTypeForSuffix(const QString &suffix)
{
    // A slash would turn the probe name into a path with folders.
    if (suffix.isEmpty() || suffix.contains(u'/'))
        return std::nullopt;
    // Only the name is matched against the MIME globs: no file is made or read.
    const QByteArray probeName = QFile::encodeName(QStringLiteral("file.") + suffix);
    const GText type(g_content_type_guess(probeName.constData(), nullptr, 0, nullptr));
    // GIO reports application/octet-stream when it can't place a name, which counts here as no
    // type.
    if (!type || g_content_type_is_unknown(type.get()))
        return std::nullopt;
    const GText mimeType(g_content_type_get_mime_type(type.get()));
    if (!mimeType)
        return std::nullopt;
    return QString::fromUtf8(mimeType.get());
}

QStringList DesktopApplicationRegistry::allApplicationPaths(const QString &mimeType)
{
    return desktopFilePaths(GAppInfoList(g_app_info_get_all_for_type(mimeType.toUtf8().constData())));
}

QStringList DesktopApplicationRegistry::recommendedApplicationPaths(const QString &mimeType)
{
    return desktopFilePaths(GAppInfoList(g_app_info_get_recommended_for_type(mimeType.toUtf8().constData())));
}

std::optional<QString> DesktopApplicationRegistry::displayName(const QString &desktopFilePath)
{
    if (desktopFilePath.isEmpty())
        return std::nullopt;
    const GDesktopAppInfoPtr app(g_desktop_app_info_new_from_filename(QFile::encodeName(desktopFilePath).constData()));
    if (!app)
        return std::nullopt;
    // The name belongs to app, so the return below copies it before app is released.
    const char *name = g_app_info_get_display_name(G_APP_INFO(app.get()));
    if (!name || !*name)
        return std::nullopt;
    return QString::fromUtf8(name);
}
