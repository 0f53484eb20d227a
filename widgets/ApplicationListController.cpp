/*
 * Fills a bindable list with the applications that can handle files of a given extension. Setting
 * a new suffix or a role leads to loadApplications, which gets the sorted applications, lets the
 * delegate refuse some, shows the rest through the base class and signals when the answer to "were
 * any found" changes. The base list holds bare pointers to entries owned by Private, so its
 * content must be replaced before those entries are freed. Two registered transformers turn
 * application values and their stored form into paths.
 */
#include "ApplicationListController.h"

#include "DesktopApplicationRegistry_p.h"
#include "WidgetsLogging.h"
#include "ApplicationListControllerDelegate.h"
#include "ApplicationInstancePath.h"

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
    // An invalid QVariant, which stands for "none" here, is not the placeholder and gives false.
    return value.typeId() == QMetaType::Nullptr;
}

// An application value as its .desktop path, for choosers that bind to paths. The null
// placeholder passes unchanged, anything else gives none.
QVariant pathOfApplication(const QVariant &value)
{
    if (isNullPlaceholder(value))
        return value;
    // The type must match exactly, with no conversion, so a plain string gives none.
    if (value.metaType() != QMetaType::fromType<ApplicationInstancePath>())
        return {};
    const QString path = value.value<ApplicationInstancePath>().path();
    // An empty application gives none here, whereas its stored form below gives the null
    // placeholder.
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
    const std::optional<ApplicationInstancePath> app = ApplicationInstancePath::initWithCoder(value.toByteArray());
    // No value means unreadable data; a stored empty value does decode and is handled after this.
    if (!app) {
        qCWarning(lcWidgets) << "A stored application could not be read; it is shown as none";
        return {};
    }
    return app->isEmpty() ? QVariant::fromValue(nullptr) : QVariant(app->path());
}

// Lets the base list read an entry's fields by key. The pointer is cast without a check, so each
// object handed to it must be an ApplicationInstancePath, as loadApplications ensures. An unknown
// key gives none.
class ApplicationAccess final : public KeyValueAccess
{
public:
    QVariant valueForKeyPath(const void *object, QStringView keyPath) const override
    {
        const auto *app = static_cast<const ApplicationInstancePath *>(object);
        if (keyPath == u"path")
            return app->path();
        if (keyPath == u"description")
            return app->description();
        if (keyPath == u"displayName") {
            // Unlike "description", this key has no substitute text: an application without a name
            // gives none.
            const std::optional<QString> name = app->displayName();
            return name ? QVariant(*name) : QVariant();
        }
        return {};
    }
};

QStringList applicationPathsForRole(const QString &mimeType, quint32 role)
{
    // The viewer bit is tested first, so a role with both bits gets all applications and not just
    // the recommended ones. With neither bit the list is empty.
    if (role & ApplicationListController::kViewerRole)
        return DesktopApplicationRegistry::allApplicationPaths(mimeType);
    if (role & ApplicationListController::kEditorRole)
        return DesktopApplicationRegistry::recommendedApplicationPaths(mimeType);
    return {};
}

// Each description is read once: it parses the application's desktop entry.
QList<ApplicationInstancePath> sortedByDescription(const QStringList &paths)
{
    std::vector<std::pair<QString, ApplicationInstancePath>> described;
    described.reserve(paths.size());
    for (const QString &path : paths) {
        ApplicationInstancePath app(path);
        // std::move is only a cast here. The value is moved inside emplace_back, after
        // description() has returned, so the order of the arguments does not matter.
        described.emplace_back(app.description(), std::move(app));
    }
    // Stable, so applications with the same description keep the registry's order. The comparison
    // goes by character code: "Zed" comes before "abc".
    std::stable_sort(described.begin(), described.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<ApplicationInstancePath> sorted;
    sorted.reserve(paths.size());
    for (auto &entry : described)
        sorted.append(std::move(entry.second));
    return sorted;
}

} // namespace

struct ApplicationListController::Private
{
    QString filetypeSuffix;
    quint32 appRole = kEditorRole;
    bool didFindApps = false;
    ApplicationListControllerDelegate *delegate = nullptr;
    // Each entry has its own allocation, so the pointers held by the base list stay valid when
    // this vector grows or is moved.
    std::vector<std::unique_ptr<ApplicationInstancePath>> entries;
};

ApplicationListController::ApplicationListController(QObject *parent)
    : ListController(std::make_shared<ApplicationAccess>(), parent)
    , d(std::make_unique<Private>())
{
}

ApplicationListController::~ApplicationListController()
{
    // The base class must not keep pointers to entries that are about to go.
    setContent({});
}

QList<ApplicationInstancePath> ApplicationListController::applicationsThatCanHandleFileOfType(const QString &type,
                                                                                                     quint32 role)
{
    const std::optional<QString> mimeType = DesktopApplicationRegistry::mimeTypeForSuffix(type);
    if (!mimeType) {
        qCDebug(lcWidgets) << "No file type is known for the extension" << type;
        return {};
    }
    return sortedByDescription(applicationPathsForRole(*mimeType, role));
}

// The first transformer takes a live application value, the second the bytes that encodeWithCoder
// produced.
void ApplicationListController::registerTransformers()
{
    ValueTransformer::setValueTransformer(std::make_shared<FunctionValueTransformer>(pathOfApplication),
                                          QStringLiteral("applicationInstancePathTransformer"));
    ValueTransformer::setValueTransformer(std::make_shared<FunctionValueTransformer>(pathOfStoredApplication),
                                          QStringLiteral("applicationInstancePathFromDataTransformer"));
}

QString ApplicationListController::filetypeSuffix() const
{
    return d->filetypeSuffix;
}

void ApplicationListController::setFiletypeSuffix(const QString &suffix)
{
    if (suffix == d->filetypeSuffix)
        return;
    d->filetypeSuffix = suffix;
    // loadApplications signals only when the answer changes. Remembering the old answer lets the
    // code below signal when it does not, so a new suffix is announced either way: going from one
    // extension with applications to another still emits `true`.
    const bool found = d->didFindApps;
    loadApplications();
    if (d->didFindApps == found)
        Q_EMIT didFindAppsChanged(found);
}

quint32 ApplicationListController::appRole() const
{
    return d->appRole;
}

// Reloads even when the role is the same, and signals only if the answer changes.
void ApplicationListController::setAppRole(quint32 role)
{
    d->appRole = role;
    loadApplications();
}

bool ApplicationListController::didFindApps() const
{
    return d->didFindApps;
}

ApplicationListControllerDelegate *ApplicationListController::delegate() const
{
    return d->delegate;
}

// Does not reload, so a new delegate takes effect at the next load. The controller does not delete
// it; it must stay alive, or be reset to null, before the next load.
void ApplicationListController::setDelegate(ApplicationListControllerDelegate *delegate)
{
    d->delegate = delegate;
}

void ApplicationListController::loadApplications()
{
    std::vector<std::unique_ptr<ApplicationInstancePath>> entries;
    Objects objects;
    for (const ApplicationInstancePath &app : applicationsThatCanHandleFileOfType(d->filetypeSuffix, d->appRole)) {
        if (!shouldAddApplicationPath(app.path()))
            continue;
        // The list being looped over is temporary, so each accepted application is copied into an
        // entry that lasts.
        entries.push_back(std::make_unique<ApplicationInstancePath>(app));
        objects.append(entries.back().get());
    }
    const bool found = !entries.empty();
    setContent(objects);
    // The old entries go only once the list no longer shows them.
    d->entries = std::move(entries);
    // The flag is set before the signal, so a receiver that calls didFindApps reads the new
    // answer.
    if (found != d->didFindApps) {
        d->didFindApps = found;
        Q_EMIT didFindAppsChanged(found);
    }
}

// Without a delegate every path is accepted.
bool ApplicationListController::shouldAddApplicationPath(const QString &path)
{
    return !d->delegate || d->delegate->shouldAddApplicationPath(this, path);
}

// Returns copies in list order, which stay valid after a later load has freed the entries.
QList<ApplicationInstancePath> ApplicationListController::applications() const
{
    QList<ApplicationInstancePath> apps;
    for (const void *object : content())
        apps.append(*static_cast<const ApplicationInstancePath *>(object));
    return apps;
}
