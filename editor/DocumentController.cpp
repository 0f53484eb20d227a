/*
 * Opens TMX files in windows of their own and keeps the list of those windows, from which the
 * other operations work. Opening first looks for a window that already has the file, then probes
 * the file, then creates document and window and adopts the window. Adoption connects the window's
 * signals back to this controller, so that it leaves the list when it closes and its menus reach
 * the shared functions. Paths are compared and remembered in canonical form, and the recent ones
 * are kept in the shared settings. The search window is created once and asks this controller for
 * the open windows.
 */
#include "DocumentController.h"

#include "CrossDocumentSearchWindow.h"
#include "DocumentWindow.h"
#include "EditorLogging.h"
#include "EditorSettings.h"

#include <document/TMXDocument.h>
#include <foundation/Alert.h>
#include <foundation/Settings.h>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {
// Resolves symbolic links and relative parts, so a link and its target give one path and count as
// one file. canonicalFilePath() is empty for a file that does not exist; the absolute path then
// still gives something to compare.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

// A reason why `path` cannot be opened before it is read, or none.
QString reasonNotToOpen(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return DocumentController::tr("The file does not exist.");
    if (info.isDir())
        return DocumentController::tr("It is a folder, not a TMX file.");
    // Opening the file is the test of whether it can be read. The QFile closes it again on return.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A TMX file is XML: its first characters (after a byte-order mark and blanks) open a tag.
    QByteArray start = file.read(64).trimmed();
    // The mark's bytes are not blanks, so the first trim stops at them and a second is needed for
    // blanks behind them: mark, newline, "<?xml" becomes "<?xml".
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3).trimmed();
    // UTF-16 files are let through on their byte-order mark alone, since their text is not decoded
    // here. An empty file, or one with 64 or more leading blanks, leaves nothing to test and is
    // refused.
    if (!start.startsWith('<') && !start.startsWith("\xFF\xFE") && !start.startsWith("\xFE\xFF"))
        return DocumentController::tr("It is not a TMX file: TMX files are XML.");
    return {};
}

// Serves both refusals, that of the probe before reading and that of the document itself. The
// alert names the file without its folder.
void alertCannotOpen(const QString &path, const QString &reason)
{
    const QString message
        = DocumentController::tr("The document “%1” could not be opened.").arg(QFileInfo(path).fileName());
    qCDebug(lcEditor).noquote() << "open refused:" << message << reason;
    Alert::run(message, reason);
}
} // namespace

// The windows here are listed in the order they were opened, which is also the order in which a
// search goes through them.
struct DocumentController::Private
{
    // Plain pointers: a window's destroyed() comes from ~QWidget, when a QPointer to it is not
    // yet null and reading one would cast a half-destroyed widget to DocumentWindow.
    QList<DocumentWindow *> windows;
    std::unique_ptr<CrossDocumentSearchWindow> searchWindow;
};

DocumentController::DocumentController(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

DocumentController::~DocumentController()
{
    // Done while `d` still exists, because destroying a window calls back into the list in it.
    closeAllDocuments();
}

CrossDocumentSearchWindow *DocumentController::showSearchAcrossDocuments()
{
    if (!d->searchWindow) {
        // The search window gets a function instead of a list, so each search sees the windows
        // open at that moment.
        d->searchWindow = std::make_unique<CrossDocumentSearchWindow>([this] { return windows(); });
        connect(d->searchWindow.get(), &CrossDocumentSearchWindow::openFileRequested, this,
                &DocumentController::openDocument);
    }
    d->searchWindow->showWindow();
    return d->searchWindow.get();
}

void DocumentController::openDocuments(const QStringList &paths)
{
    // A file that cannot be opened has its own alert and does not stop those after it.
    for (const QString &path : paths)
        openDocument(path);
}

DocumentWindow *DocumentController::openDocument(const QString &path)
{
    // Looked for before the file is probed, so a file already open is not read a second time or
    // given a second window.
    if (DocumentWindow *open = windowForFile(path)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    const QString reason = reasonNotToOpen(path);
    if (!reason.isEmpty()) {
        alertCannotOpen(path, reason);
        return nullptr;
    }
    return makeWindow(canonical(path));
}

DocumentWindow *DocumentController::makeWindow(const QString &path)
{
    auto document = std::make_unique<TMXDocument>();
    QString error;
    // False means the read could not start, and no window is made. Failures during the read arrive
    // through importFinished below.
    if (!document->openTMXFromURL(path, &error)) {
        alertCannotOpen(path, error);
        return nullptr;
    }
    // The window takes over the document, leaving `document` null; from here on it is reached
    // through the window.
    auto *window = new DocumentWindow(std::move(document), path);
    adopt(window);
    // A read that fails before any unit leaves nothing to show: the reader's alert said why.
    connect(window->document(), &TMXDocument::importFinished, window,
            [window](TMXDocument::ReadKind kind, TMXDocument::ReadOutcome outcome) {
                // A failed read that produced some units keeps its window. deleteLater() is needed
                // because the signal comes from the window's own document, which an immediate
                // delete would destroy in the middle of its emission.
                if (kind == TMXDocument::ReadKind::Open && outcome == TMXDocument::ReadOutcome::Failed
                    && window->document()->allTUs().isEmpty())
                    window->deleteLater();
            });
    noteRecentDocument(path);
    window->show();
    Q_EMIT windowOpened(window);
    return window;
}

void DocumentController::adopt(DocumentWindow *window)
{
    d->windows.append(window);
    // Closing and destruction both remove the window, whichever comes first; the second removal
    // finds nothing. The pointer is only compared, so this works even when the window is being
    // destroyed.
    connect(window, &QObject::destroyed, this, [this, window] { d->windows.removeAll(window); });
    connect(window, &DocumentWindow::closed, this, [this, window] { d->windows.removeAll(window); });
    connect(window, &DocumentWindow::openRequested, this, [this, window] { openDocumentsWithDialog(window); });
    // The recent files are filled in each time the menu is about to show, so one window's menu
    // includes files opened from another.
    connect(window, &DocumentWindow::recentMenuAboutToShow, this, &DocumentController::fillRecentDocumentsMenu);
    connect(window, &DocumentWindow::fileOpened, this, &DocumentController::noteRecentDocument);
    QMenu *edit = window->menu(DocumentWindow::Menu::Edit);
    edit->addSeparator();
    QAction *search = edit->addAction(tr("Search Open Documents…"));
    search->setObjectName(QStringLiteral("searchOpenDocumentsAction"));
    connect(search, &QAction::triggered, this, &DocumentController::showSearchAcrossDocuments);
}

void DocumentController::openDocumentsWithDialog(QWidget *parent)
{
    const QStringList paths = QFileDialog::getOpenFileNames(parent, tr("Open"), {},
                                                            tr("TMX files (*.tmx);;All files (*)"));
    // A cancelled dialog returns an empty list, and nothing is opened.
    openDocuments(paths);
}

DocumentWindow *DocumentController::windowForFile(const QString &path) const
{
    const QString wanted = canonical(path);
    // Windows without a file path are passed over and cannot match. Both sides are made canonical,
    // so the form in which a path was given does not matter.
    for (DocumentWindow *window : std::as_const(d->windows)) {
        // The window's file is the document's, or the one it is reading.
        if (!window->windowFilePath().isEmpty() && canonical(window->windowFilePath()) == wanted)
            return window;
    }
    return nullptr;
}

// Returns a copy of the list: later openings and closings do not alter it, and the windows still
// belong to the controller.
QList<DocumentWindow *> DocumentController::windows() const
{
    return d->windows;
}

QStringList DocumentController::recentDocuments() const
{
    QStringList existing;
    for (const QString &path : Settings::shared().stringListValue(EditorSettings::kRecentDocuments)) {
        // Missing files are left out of the result but not removed from the settings, so a file
        // that comes back is offered again.
        if (QFileInfo::exists(path))
            existing.append(path);
    }
    return existing;
}

void DocumentController::noteRecentDocument(const QString &path)
{
    QStringList recent = Settings::shared().stringListValue(EditorSettings::kRecentDocuments);
    const QString absolute = canonical(path);
    // Removing before prepending keeps each path once, newest first: noting b in a, b, c gives b,
    // a, c. The cut to RecentDocumentsShown then drops the oldest.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    Settings::shared().setValue(EditorSettings::kRecentDocuments, recent.mid(0, EditorSettings::RecentDocumentsShown));
}

void DocumentController::fillRecentDocumentsMenu(QMenu *menu)
{
    // The menu is refilled at each showing; without clearing it the entries would pile up.
    menu->clear();
    const QStringList recent = recentDocuments();
    for (const QString &path : recent) {
        QAction *entry = menu->addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        // Captures the full path, since the entry's text has just the file name.
        connect(entry, &QAction::triggered, this, [this, path] { openDocument(path); });
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(tr("Clear Menu"));
    clear->setEnabled(!recent.isEmpty());
    connect(clear, &QAction::triggered, this,
            [] { Settings::shared().setValue(EditorSettings::kRecentDocuments, QStringList()); });
}

bool DocumentController::reviewUnsavedDocuments()
{
    // Stops at the first window whose review is cancelled, and those after it are not asked.
    // Nothing is closed here.
    for (DocumentWindow *window : windows()) {
        if (!window->reviewUnsavedChanges())
            return false;
    }
    return true;
}

// Deletes the windows directly, last opened first, without asking about changes; callers run
// reviewUnsavedDocuments() beforehand if the user should be asked.
void DocumentController::closeAllDocuments()
{
    // Each leaves the list before it goes, so that nothing asking for the windows meanwhile
    // finds one half destroyed.
    while (!d->windows.isEmpty())
        delete d->windows.takeLast();
}
