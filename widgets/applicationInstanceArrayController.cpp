/*
 * Fills a list controller with the applications that can open files of a given suffix. A new
 * suffix or role runs loadApplications, which maps the suffix to a MIME type, asks the registry
 * for paths according to the role, sorts them by description and lets the delegate reject some.
 * The base class gets plain pointers as its content, while Private owns the objects behind them,
 * so content and entries have to be replaced in a fixed order. Two value transformers for choosers
 * that bind to paths are registered here as well.
 */
#include "applicationInstanceArrayController.h"

#include "DesktopApplicationRegistry_p.h"
#include "WidgetsLogging.h"
#include "applicationInstanceArrayControllerDelegate.h"
#include "applicationInstancePath.h"

#include <foundation/KeyValueAccess.h>
#include <foundation/ValueTransformer.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The explicit "no value" marker of bound views.
bool isNullPlaceholder(const QVariant &value)
{
    // A QVariant holding nullptr is valid and has a type of its own, so it stays distinct from the
    // invalid QVariant that stands for none.
    return value.typeId() == QMetaType::Nullptr;
}

// An application value as its .desktop path, for choosers that bind to paths. The null
// placeholder passes unchanged, anything else gives none.
QVariant pathOfApplication(const QVariant &value)
{
    if (isNullPlaceholder(value))
        return value;
    if (value.metaType() != QMetaType::fromType<applicationInstancePath>())
        return {};
    // An application with an empty path gives none here, whereas its stored form gives the null
    // placeholder in pathOfStoredApplication.
    const QString path = value.value<applicationInstancePath>().path();
    return path.isEmpty() ? QVariant() : QVariant(path);
}

// The stored form of an application value, as the settings hold it, as the application's
// .desktop path. The null placeholder, and a stored empty value, give the null placeholder;
// data that is no stored application value gives none.
QVariant pathOfStoredApplication(const QVariant &value)
{
    if (isNullPlaceholder(value))
        return value;
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    const std::optional<applicationInstancePath> app = applicationInstancePath::initWithCoder(value.toByteArray());
    if (!app) {
        qCWarning(lcWidgets) << "A stored application could not be read; it is shown as none";
        return {};
    }
    return app->isEmpty() ? QVariant::fromValue(nullptr) : QVariant(app->path());
}

// Lets the list controller read an application's values by key. The object arrives as an untyped
// pointer and is cast unchecked, so it must point to an applicationInstancePath; an unknown key
// gives an invalid QVariant.
class ApplicationAccess final : public KeyValueAccess
{
public:
    QVariant valueForKeyPath(const void *object, QStringView keyPath) const override
    {
        const auto *app = static_cast<const applicationInstancePath *>(object);
        if (keyPath == u"path")
            return app->path();
        if (keyPath == u"description")
            return app->description();
        if (keyPath == u"displayName") {
            // An application that is not found has no display name and gives none here, while the
            // description key gives a placeholder text for it.
            const std::optional<QString> name = app->displayName();
            return name ? QVariant(*name) : QVariant();
        }
        return {};
    }
};

// The viewer bit is tested first, so a role with both bits set gets all applications and not just
// the recommended ones. A role with neither bit gets an empty list.
QStringList applicationPathsForRole(const QString &mimeType, quint32 role)
{
    if (role & applicationInstanceArrayController::kViewerRole)
        return DesktopApplicationRegistry::allApplicationPaths(mimeType);
    if (role & applicationInstanceArrayController::kEditorRole)
        return DesktopApplicationRegistry::recommendedApplicationPaths(mimeType);
    return {};
}

// Each description is read once: it parses the application's desktop entry.
QList<applicationInstancePath> sortedByDescription(const QStringList &paths)
{
    std::vector<std::pair<QString, applicationInstancePath>> described;
    described.reserve(paths.size());
    for (const QString &path : paths) {
        applicationInstancePath app(path);
        // The description is computed before the pair is built, so app is still whole when it is
        // read.
        described.emplace_back(app.description(), std::move(app));
    }
    // QString::compare goes by code units and is case-sensitive, so "Zed" comes before "abc".
    // Applications with equal descriptions keep the order of the registry.
    std::stable_sort(described.begin(), described.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<applicationInstancePath> sorted;
    sorted.reserve(paths.size());
    for (auto &entry : described)
        sorted.append(std::move(entry.second));
    return sorted;
}

} // namespace

struct applicationInstanceArrayController::Private
{
    QString filetypeSuffix;
    quint32 appRole = kEditorRole;
    bool didFindApps = false;
    applicationInstanceArrayControllerDelegate *delegate = nullptr;
    // Owns the objects the list content points to. Each has its own allocation, so its address
    // holds when the vector grows or is moved.
    std::vector<std::unique_ptr<applicationInstancePath>> entries;
};

applicationInstanceArrayController::applicationInstanceArrayController(QObject *parent)
    : ListController(std::make_shared<ApplicationAccess>(), parent)
    , d(std::make_unique<Private>())
{
}

applicationInstanceArrayController::~applicationInstanceArrayController()
{
    // The base class must not keep pointers to entries that are about to go.
    setContent({});
}

QList<applicationInstancePath> applicationInstanceArrayController::applicationsThatCanHandleFileOfType(const QString &type,
                                                                                                     quint32 role)
{
    // A suffix without a known MIME type is no error: the result is an empty list, and only a
    // debug message tells of it.
    const std::optional<QString> mimeType = DesktopApplicationRegistry::mimeTypeForSuffix(type);
    if (!mimeType) {
        qCDebug(lcWidgets) << "No file type is known for the extension" << type;
        return {};
    }
    return sortedByDescription(applicationPathsForRole(*mimeType, role));
}

// The names match those returned by name() in the transformer classes
// applicationInstancePathTransformer and applicationInstancePathFromDataTransformer, and the
// functions follow the same rules as those classes.
void applicationInstanceArrayController::registerTransformers()
{
    ValueTransformer::setValueTransformer(std::make_shared<FunctionValueTransformer>(pathOfApplication),
                                          QStringLiteral("applicationInstancePathTransformer"));
    ValueTransformer::setValueTransformer(std::make_shared<FunctionValueTransformer>(pathOfStoredApplication),
                                          QStringLiteral("applicationInstancePathFromDataTransformer"));
}

QString applicationInstanceArrayController::filetypeSuffix() const
{
    return d->filetypeSuffix;
}

void applicationInstanceArrayController::setFiletypeSuffix(const QString &suffix)
{
    if (suffix == d->filetypeSuffix)
        return;
    d->filetypeSuffix = suffix;
    // loadApplications emits the signal only when the flag flips. If both the old and the new
    // suffix have applications, the flag stays true and the signal is sent from here, so a new
    // suffix is announced either way.
    const bool found = d->didFindApps;
    loadApplications();
    if (d->didFindApps == found)
        Q_EMIT didFindAppsChanged(found);
}

quint32 applicationInstanceArrayController::appRole() const
{
    return d->appRole;
}

void applicationInstanceArrayController::setAppRole(quint32 role)
{
    // There is no check for an unchanged role, so setting the same role again reloads the list.
    d->appRole = role;
    loadApplications();
}

bool applicationInstanceArrayController::didFindApps() const
{
    return d->didFindApps;
}

applicationInstanceArrayControllerDelegate *applicationInstanceArrayController::delegate() const
{
    return d->delegate;
}

void applicationInstanceArrayController::setDelegate(applicationInstanceArrayControllerDelegate *delegate)
{
    // Only the pointer is stored, without taking ownership. Entries already listed stay as they
    // are until the next load asks the new delegate.
    d->delegate = delegate;
}

void applicationInstanceArrayController::loadApplications()
{
    // The new entries are built next to the old ones, so the pointers in the current content stay
    // valid until setContent has replaced them.
    std::vector<std::unique_ptr<applicationInstancePath>> entries;
    Objects objects;
    for (const applicationInstancePath &app : applicationsThatCanHandleFileOfType(d->filetypeSuffix, d->appRole)) {
        if (!shouldAddApplicationPath(app.path()))
            continue;
        entries.push_back(std::make_unique<applicationInstancePath>(app));
        objects.append(entries.back().get());
    }
    const bool found = !entries.empty();
    setContent(objects);
    // The old entries go only once the list no longer shows them.
    d->entries = std::move(entries);
    if (found != d->didFindApps) {
        // Stored before the signal goes out, so a slot that calls didFindApps sees the new value.
        d->didFindApps = found;
        Q_EMIT didFindAppsChanged(found);
    }
}

bool applicationInstanceArrayController::shouldAddApplicationPath(const QString &path)
{
    // Without a delegate every application is listed.
    return !d->delegate || d->delegate->shouldAddApplicationPath(this, path);
}

QList<applicationInstancePath> applicationInstanceArrayController::applications() const
{
    QList<applicationInstancePath> apps;
    // The cast relies on the content holding applicationInstancePath objects, as loadApplications
    // puts them in. The copies returned stay usable after the next load has released the entries.
    for (const void *object : content())
        apps.append(*static_cast<const applicationInstancePath *>(object));
    return apps;
}
