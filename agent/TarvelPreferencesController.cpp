/*
 * Shows a preferences window whose panes come from plug-ins in one folder. Nothing is loaded until
 * the first showPreferences(), which reads the plug-ins, builds the window with a toolbar button
 * per known pane, and picks a pane to start with. Each change of pane goes through showPane(),
 * which swaps the central widget, fits the window and stores the choice. The panes own their views
 * and the window only borrows them, so a view has to be taken out before the window or the next
 * pane could delete it.
 */
#include "TarvelPreferencesController.h"

#include "AgentLogging.h"
#include "AgentSettings.h"

#include <foundation/Alert.h>
#include <foundation/Settings.h>
#include <widgets/PreferencePane.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QJsonObject>
#include <QMainWindow>
#include <QPluginLoader>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {
// The first controller made, not owned here. Later ones do not replace it, and it becomes null
// when that first one is destroyed.
TarvelPreferencesController *s_sharedInstance = nullptr;

struct RegisteredPane
{
    QString id;
    std::unique_ptr<PreferencePane> pane;
    QAction *action = nullptr; // none for a pane outside the pane order
};
} // namespace

// Members are destroyed from the last to the first, so the window and panes go before the loaders.
// Keep that order when adding members.
struct TarvelPreferencesController::Private
{
    QString folder;
    // Kept for the life of the controller: the panes' code lives in them.
    std::vector<std::unique_ptr<QPluginLoader>> loaders;
    // Classes of the plug-ins accepted so far; a later file naming one of them is skipped.
    QStringList usedClasses;
    // In load order, which need not be the toolbar's order.
    std::vector<RegisteredPane> panes;
    std::unique_ptr<QMainWindow> window;
    // Empty until a pane has been shown. Closing the window does not clear it, so reopening brings
    // back the same pane.
    QString current;

    // The pointer leads into the vector and holds only until a pane is added. All panes are added
    // before the window is built, so later code may use it freely.
    RegisteredPane *find(const QString &id)
    {
        const auto found = std::find_if(panes.begin(), panes.end(), [&](const RegisteredPane &p) { return p.id == id; });
        return found == panes.end() ? nullptr : &*found;
    }
};

TarvelPreferencesController::TarvelPreferencesController(QObject *parent)
    : TarvelPreferencesController(defaultPaneFolder(), parent)
{
}

// Only remembers the folder; a missing or empty one shows up at the first showPreferences().
TarvelPreferencesController::TarvelPreferencesController(const QString &paneFolder, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->folder = paneFolder;
    if (!s_sharedInstance)
        s_sharedInstance = this;
}

TarvelPreferencesController::~TarvelPreferencesController()
{
    if (s_sharedInstance == this)
        s_sharedInstance = nullptr;
    // Each pane owns its view; the window must not delete the one it shows.
    if (d->window)
        d->window->takeCentralWidget();
    // The toolbar and its actions go with the window, which leaves the action pointers in the
    // panes dangling, so the panes are cleared straight after.
    d->window.reset();
    d->panes.clear();
}

TarvelPreferencesController *TarvelPreferencesController::sharedInstance()
{
    return s_sharedInstance;
}

// The folder beside the one holding the program: from /opt/app/bin the path is /opt/app/ plus the
// subfolder set at build time. cleanPath() only tidies the text and does not check that the folder
// exists. Needs the application object.
QString TarvelPreferencesController::defaultPaneFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../")
                           + QStringLiteral(TARVEL_PREFERENCE_PANES_SUBDIR));
}

QString TarvelPreferencesController::paneExtension()
{
    return QStringLiteral("tarvelPrefsPane");
}

// Sets the order of the buttons and of the fallback in showFirstPane(). A pane whose id is not
// listed is loaded but gets no button, and showPane() refuses it.
QStringList TarvelPreferencesController::paneOrder()
{
    return {PreferencePaneIds::kGeneral, PreferencePaneIds::kTMXFiles};
}

QString TarvelPreferencesController::paneFolder() const
{
    return d->folder;
}

QMainWindow *TarvelPreferencesController::window() const
{
    return d->window.get();
}

// Empty before the first showPreferences(); includes panes that have no button.
QStringList TarvelPreferencesController::loadedPaneIds() const
{
    QStringList ids;
    for (const RegisteredPane &registered : d->panes)
        ids.append(registered.id);
    return ids;
}

QString TarvelPreferencesController::currentPaneId() const
{
    return d->current;
}

void TarvelPreferencesController::showPreferences()
{
    // The window doubles as the mark that loading is done, so plug-ins added to the folder later
    // are not picked up by this controller.
    if (!d->window) {
        loadPanes();
        buildWindow();
    }
    // While no pane has been shown, each call tries again and ends in the alert; the hidden window
    // is kept.
    if (d->current.isEmpty() && !showFirstPane()) {
        AlertRequest request;
        request.message = tr("Preferences are not available for %1.").arg(QApplication::applicationDisplayName());
        Alert::run(request);
        return;
    }
    // Comes after the pane has set the window's size, which centring needs. A window already on
    // screen stays where the user put it.
    if (!d->window->isVisible())
        centreWindow();
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
}

// Only files directly in the folder, in name order, so which of two bundles with one class wins
// does not depend on the file system.
void TarvelPreferencesController::loadPanes()
{
    const QDir folder(d->folder);
    const QStringList files = folder.entryList({QStringLiteral("*.") + paneExtension()}, QDir::Files, QDir::Name);
    qCDebug(lcAgent) << "Preference panes: looking in" << d->folder << "found" << files;
    for (const QString &file : files)
        loadPlugin(folder.filePath(file));
}

// Checks go from cheap to costly. The metadata can be read without running the plug-in's code, so
// a file with the wrong interface or a class already used is turned away before instance() loads
// it.
void TarvelPreferencesController::loadPlugin(const QString &path)
{
    auto loader = std::make_unique<QPluginLoader>(path);
    const QJsonObject metaData = loader->metaData();
    if (metaData.isEmpty()) {
        qCWarning(lcAgent) << "Skipped preference pane" << path << "- not loadable:" << loader->errorString();
        return;
    }
    const QString className = metaData.value(QLatin1String("className")).toString();
    if (className.isEmpty() || metaData.value(QLatin1String("IID")).toString() != QLatin1String(PreferencePanePlugin_iid)) {
        qCWarning(lcAgent) << "Skipped preference pane" << path << "- names no principal class of a pane plug-in";
        return;
    }
    if (d->usedClasses.contains(className)) {
        qCWarning(lcAgent) << "Skipped preference pane" << path << "- its principal class" << className << "is already used";
        return;
    }
    // Loads the library and creates its root object, so this can still fail when the metadata was
    // fine, for example on a missing dependency.
    QObject *instance = loader->instance();
    if (!instance) {
        qCWarning(lcAgent) << "Skipped preference pane" << path << "- not loadable:" << loader->errorString();
        return;
    }
    auto *plugin = qobject_cast<PreferencePanePlugin *>(instance);
    if (!plugin) {
        qCWarning(lcAgent) << "Skipped preference pane" << path << "- its principal class" << className << "is not a preference pane";
        loader->unload();
        return;
    }
    // Noted only once the plug-in is accepted, so a file that failed above does not block a later
    // one with the same class.
    d->usedClasses.append(className);
    // Takes ownership of each pane that is kept. A null pane gets an empty id and is skipped like
    // a duplicate; the plug-in's other panes still load.
    for (std::unique_ptr<PreferencePane> &pane : plugin->preferencePanes()) {
        const QString id = pane ? pane->paneId() : QString();
        if (id.isEmpty() || d->find(id)) {
            qCWarning(lcAgent) << "Skipped a pane of" << path << "- its id" << id << "is empty or already used";
            continue;
        }
        qCDebug(lcAgent) << "Preference pane" << id << "from" << path;
        d->panes.push_back({id, std::move(pane)});
    }
    // Kept even if every pane was skipped.
    d->loaders.push_back(std::move(loader));
}

// Runs once, after loadPanes(), since buttons are made only for panes already registered.
void TarvelPreferencesController::buildWindow()
{
    d->window = std::make_unique<QMainWindow>();
    d->window->setWindowTitle(tr("Preferences"));
    d->window->setContextMenuPolicy(Qt::PreventContextMenu); // the toolbar cannot be hidden
    // Lets eventFilter() see the window being closed.
    d->window->installEventFilter(this);
    QToolBar *toolbar = d->window->addToolBar(tr("Panes"));
    toolbar->setObjectName(QStringLiteral("preferencesToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The group is exclusive, so checking one button unchecks the others.
    auto *group = new QActionGroup(toolbar);
    for (const QString &id : paneOrder()) {
        RegisteredPane *registered = d->find(id);
        if (!registered)
            continue;
        QAction *action = toolbar->addAction(registered->pane->paneIcon(), registered->pane->paneName());
        action->setToolTip(registered->pane->paneToolTip());
        action->setCheckable(true);
        group->addAction(action);
        registered->action = action;
        // A click checks the button before this runs. If its pane cannot be shown, the button of
        // the pane still on view is checked again; setChecked() does not emit triggered, so this
        // does not call itself.
        connect(action, &QAction::triggered, this, [this, id] {
            if (!showPane(id) && d->find(d->current))
                d->find(d->current)->action->setChecked(true);
        });
    }
}

// The pane shown last, else the first of the others in the pane order that shows.
bool TarvelPreferencesController::showFirstPane()
{
    QStringList candidates = paneOrder();
    const QString last = Settings::shared().stringValue(AgentSettings::kLastPreferencesPane);
    // If the order is General, TMX Files and TMX Files was last, the candidates become TMX Files,
    // General. An id that is unknown or not stored is not found, and the order stays as it is.
    if (candidates.removeOne(last))
        candidates.prepend(last);
    // Stops at the first pane that shows, so the rest are not tried.
    return std::any_of(candidates.cbegin(), candidates.cend(), [this](const QString &id) { return showPane(id); });
}

// All the checks come before the first change, so a false result leaves the window, the stored
// choice and the current pane as they were.
bool TarvelPreferencesController::showPane(const QString &id)
{
    RegisteredPane *registered = d->find(id);
    if (!d->window || !registered || !registered->action)
        return false;
    QWidget *view = registered->pane->paneView();
    if (!view) {
        qCWarning(lcAgent) << "Preference pane" << id << "has no view to show";
        return false;
    }
    if (d->window->centralWidget() != view) {
        // setCentralWidget() deletes the widget it replaces, so the old view is taken out first
        // and stays with its pane.
        d->window->takeCentralWidget();
        d->window->setCentralWidget(view);
        // A change of parent hides a widget, so a view taken out earlier has to be shown again.
        view->show();
    }
    fitWindowToPane(registered->pane->allowsHorizontalResizing(), registered->pane->allowsVerticalResizing());
    //: The window title: the application's name, then the pane's name.
    const QString title = tr("%1 preferences: %2");
    d->window->setWindowTitle(title.arg(QApplication::applicationDisplayName(), registered->pane->paneName()));
    // Read back by showFirstPane() when a later controller opens its window.
    Settings::shared().setValue(AgentSettings::kLastPreferencesPane, id);
    registered->action->setChecked(true);
    d->current = id;
    return true;
}

// The window takes the pane's size as its least, and grows only where the pane allows.
void TarvelPreferencesController::fitWindowToPane(bool allowsHorizontalResizing, bool allowsVerticalResizing)
{
    QMainWindow *window = d->window.get();
    // The previous pane's limits are lifted first, or they would cap the resize below.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize size = window->sizeHint();
    window->resize(size);
    window->setMinimumSize(size);
    // With a size of 480 by 300 and only horizontal resizing allowed, the width can grow from 480
    // while the height is fixed at 300.
    window->setMaximumSize(allowsHorizontalResizing ? QWIDGETSIZE_MAX : size.width(),
                           allowsVerticalResizing ? QWIDGETSIZE_MAX : size.height());
}

void TarvelPreferencesController::centreWindow()
{
    // Falls back to the primary screen; with no screen at all the window is left where it is.
    const QScreen *screen = d->window->screen() ? d->window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // move() places the frame, not the contents, so the frame's rectangle is the one to centre.
    QRect frame = d->window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    d->window->move(frame.topLeft());
}

// The signal goes out before the window handles the event. The event is then passed on, so the
// window still closes, and it is only hidden, ready for the next showPreferences().
bool TarvelPreferencesController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->window.get() && event->type() == QEvent::Close)
        Q_EMIT preferencesWindowWillClose();
    return QObject::eventFilter(watched, event);
}
