/*
 * Turns the commands of the TMX files pane into edits of the group and file lists. An action
 * triggered in the view calls a method here, which changes a list controller inside the binding's
 * changing, so a command of several steps still writes the setting once. Files from the dialog and
 * from the clipboard both end in insertFiles, which picks out those the group already holds. The
 * view is made on first request; the lists can be edited without it, but revealing and opening
 * files go through its table. Signals of the lists come back to updateCommands, which enables the
 * matching actions.
 */
#include "TMXFilesPreferencePane.h"

#include "FileGroupEntryAccess.h"
#include "TMXFileGroupsBinding.h"
#include "TMXFilesPaneLogging.h"
#include "TMXFilesPaneView.h"

#include <lookup/LookupSettings.h>
#include <widgets/DroppableFileTableView.h>
#include <widgets/DroppableFileTableViewDataSource.h>
#include <widgets/ListControllerCommands.h>

#include <foundation/ListController.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace {

const QString kName = LookupSettings::kGroupName;
const QString kTmxFiles = LookupSettings::kGroupFiles;
const QString kPath = LookupSettings::kFilePath;
const QString kTmxType = QStringLiteral("tmx");

QStringList runModally(QFileDialog &dialog)
{
    // A cancelled dialog gives an empty list, which insertFiles takes as nothing to do.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

bool isTMXFile(const QString &path)
{
    const QFileInfo file(path);
    // Folders and paths that do not exist fail the first test, even when named like a TMX file.
    // The suffix is what follows the last dot, in either case: "a.b.TMX" passes, "a.tmx.bak" does
    // not.
    return file.isFile() && file.suffix().compare(kTmxType, Qt::CaseInsensitive) == 0;
}

QStringList candidatePaths(const QMimeData *data)
{
    QStringList paths;
    // URLs take precedence over text. Once the data has any, the text is not read, even if none of
    // them is a local file.
    if (data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        return paths;
    }
    // A relative path would be relative to wherever the program was started: no file the user
    // can mean.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    // Both line-break characters separate paths, because copyPathsOfSelectedFiles joins them with
    // a carriage return while other programs may use line feeds or both. A run of breaks counts as
    // one.
    for (const QString &text : data->text().split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString line = text.trimmed();
        const QUrl url(line);
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
        else if (QFileInfo(line).isAbsolute())
            paths.append(line);
    }
    return paths;
}

} // namespace

TMXFilesPreferencePane::TMXFilesPreferencePane(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_binding(std::make_unique<TMXFileGroupsBinding>(settings))
    , m_runFileDialog(runModally)
{
}

// The binding is still alive while this body runs, and with it the lists and the entry maker the
// view refers to. If no view was made, the pointer is null and the delete does nothing.
TMXFilesPreferencePane::~TMXFilesPreferencePane()
{
    // The view shows the lists, so it goes first, wherever the window put it.
    delete mPrefsView.data();
}

QWidget *TMXFilesPreferencePane::paneView()
{
    if (!mPrefsView) {
        // Entries for files dropped on the table are made, and owned, by the binding, like those
        // added by command.
        mPrefsView = new TMXFilesPaneView(tmxFileGroupController(), tmxFileController(),
                                          [this](const QVariantMap &spec) { return m_binding->makeFileEntry(spec); });
        connectCommands();
        // The list signals report only later changes, so the starting state of the actions is set
        // here.
        updateCommands();
    }
    return mPrefsView;
}

QString TMXFilesPreferencePane::paneId() const
{
    return PreferencePaneIds::kTMXFiles;
}

QString TMXFilesPreferencePane::paneName() const
{
    return tr("TMX files");
}

QIcon TMXFilesPreferencePane::paneIcon() const
{
    // An icon theme may lack this icon; the style's folder icon then stands in.
    return QIcon::fromTheme(QStringLiteral("folder-documents"), QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

QString TMXFilesPreferencePane::paneToolTip() const
{
    return tr("TMX file groups for Tarvel.");
}

ListController *TMXFilesPreferencePane::tmxFileGroupController() const
{
    return m_binding->groupController();
}

ListController *TMXFilesPreferencePane::tmxFileController() const
{
    return m_binding->fileController();
}

DroppableFileTableView *TMXFilesPreferencePane::referenceTMXTable() const
{
    // Null until paneView has made the view, so callers have to check.
    return mPrefsView ? mPrefsView->fileTable() : nullptr;
}

TMXFilesPaneView *TMXFilesPreferencePane::prefsView() const
{
    return mPrefsView;
}

// Only sets the dialog up and passes its ownership to the caller; showing it is left to the
// runner. Several files can be chosen at once.
std::unique_ptr<QFileDialog> TMXFilesPreferencePane::makeAddFilesDialog(QWidget *parent) const
{
    auto dialog = std::make_unique<QFileDialog>(parent, tr("Add TMX files"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(tr("TMX files (*.tmx)"));
    dialog->setLabelText(QFileDialog::Accept, tr("Add"));
    return dialog;
}

// The runner receives the finished dialog and returns the chosen paths, so another one can supply
// paths without opening a window. The constructor installs the modal one.
void TMXFilesPreferencePane::setFileDialogRunner(FileDialogRunner runner)
{
    m_runFileDialog = std::move(runner);
}

void TMXFilesPreferencePane::addTMXFileGroup()
{
    ListController *groups = tmxFileGroupController();
    // The binding owns the new map, and the controller only gets a pointer to it. The empty file
    // list is stored explicitly, so the group has both its keys from the start.
    void *group = m_binding->makeGroupEntry({{kName, tr("New file group")}, {kTmxFiles, QVariantList()}});
    m_binding->changing([&] { groups->addObject(group); });
    // Renaming starts after changing has returned, so the group is already in the setting under
    // its first name and stays there if the user cancels the edit.
    if (mPrefsView)
        mPrefsView->editSelectedGroupName();
}

void TMXFilesPreferencePane::removeSelectedTMXFileGroups()
{
    removeSelected(tmxFileGroupController());
}

void TMXFilesPreferencePane::duplicateSelectedTMXFileGroup()
{
    m_binding->changing([this] {
        ListControllerCommands::duplicateSelectedItem(tmxFileGroupController(), [this](const void *group) {
            // The duplicate gets a map of its own holding the same name, files and any other keys,
            // so later edits of one group leave the other alone.
            return m_binding->makeGroupEntry(FileGroupEntryAccess::map(group));
        });
    });
}

void TMXFilesPreferencePane::moveSelectedTMXFileGroupUp()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemUpAction(tmxFileGroupController()); });
}

void TMXFilesPreferencePane::moveSelectedTMXFileGroupDown()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemDownAction(tmxFileGroupController()); });
}

void TMXFilesPreferencePane::addReferenceTMXFile()
{
    // Files can only go into a selected group, so without one the dialog is not even opened.
    if (tmxFileGroupController()->selectedObjects().isEmpty())
        return;
    const std::unique_ptr<QFileDialog> dialog = makeAddFilesDialog(mPrefsView);
    addTMXFiles(m_runFileDialog(*dialog));
}

void TMXFilesPreferencePane::addTMXFiles(const QStringList &paths)
{
    // An index equal to the number of entries means the end: with three files listed, the first
    // new one goes in at 3.
    insertFiles(paths, tmxFileController()->arrangedObjects().size());
}

void TMXFilesPreferencePane::removeSelectedFiles()
{
    removeSelected(tmxFileController());
}

void TMXFilesPreferencePane::moveSelectedFileUp()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemUpAction(tmxFileController()); });
}

void TMXFilesPreferencePane::moveSelectedFileDown()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemDownAction(tmxFileController()); });
}

void TMXFilesPreferencePane::revealSelectedFile()
{
    if (DroppableFileTableView *table = referenceTMXTable())
        table->revealSelectedFiles();
}

void TMXFilesPreferencePane::openSelectedFiles()
{
    if (DroppableFileTableView *table = referenceTMXTable())
        table->openSelectedFiles();
}

void TMXFilesPreferencePane::copyPathsOfSelectedFiles() const
{
    QStringList paths;
    QList<QUrl> urls;
    for (const void *file : tmxFileController()->selectedObjects()) {
        paths.append(FileGroupEntryAccess::map(file).value(kPath).toString());
        urls.append(QUrl::fromLocalFile(paths.last()));
    }
    // With no file selected, the clipboard keeps what it had.
    if (paths.isEmpty())
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    auto *data = new QMimeData;
    // The text serves programs that take plain paths, the URLs those that take files; pastePaths
    // here reads the URLs.
    data->setText(paths.join(QChar(u'\r')));
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

void TMXFilesPreferencePane::pastePaths()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may have no data object at all, and pasted files need a group to go into.
    if (!data || tmxFileGroupController()->selectedObjects().isEmpty())
        return;
    const QList<qsizetype> selection = tmxFileController()->selectionIndexes();
    // New files go in before the first selected one, or at the end when none is selected: with row
    // 2 as the first selected, they start at 2.
    insertFiles(tmxFilePathsIn(data), selection.isEmpty() ? tmxFileController()->arrangedObjects().size() : selection.first());
}

QStringList TMXFilesPreferencePane::tmxFilePathsIn(const QMimeData *data)
{
    QStringList paths;
    for (const QString &path : candidatePaths(data)) {
        // Unsuitable paths are left out one by one, so a mixed clipboard still yields its TMX
        // files, in their original order.
        if (isTMXFile(path))
            paths.append(path);
        else
            qCDebug(lcTMXFilesPane) << "Not pasted, no TMX file:" << path;
    }
    return paths;
}

// A file the group holds already is not added again: its entry is selected with the new ones,
// so the user sees where it is.
void TMXFilesPreferencePane::insertFiles(const QStringList &paths, qsizetype at)
{
    if (paths.isEmpty() || tmxFileGroupController()->selectedObjects().isEmpty())
        return;
    ListController *files = tmxFileController();
    ListController::Objects selected;
    QStringList newPaths;
    // entryOfFile knows only files already listed, so repeats within the given paths have to be
    // reduced beforehand.
    for (const QString &path : DroppableFileTableViewDataSource::onePathPerFile(paths)) {
        if (void *listed = entryOfFile(path))
            selected.append(listed);
        else
            newPaths.append(path);
    }
    m_binding->changing([&] {
        for (const QString &path : std::as_const(newPaths)) {
            selected.append(m_binding->makeFileEntry(DroppableFileTableViewDataSource::packageFilePath(path)));
            // The position moves on with each insertion, so the files keep their order: two files
            // inserted at 2 land at 2 and 3. Without the step they would end up reversed.
            files->insertObject(selected.last(), at++);
        }
    });
    // This has to follow the insertions, since the new entries are not in the list before. If
    // every file was listed already, only the selection changes.
    files->setSelectedObjects(selected);
}

void *TMXFilesPreferencePane::entryOfFile(const QString &path) const
{
    const QString file = DroppableFileTableViewDataSource::fileIdentity(path);
    // Searches the whole content, not just the arranged entries, so a file hidden by a filter is
    // found too and not added twice.
    for (void *entry : tmxFileController()->content()) {
        const QString listed = FileGroupEntryAccess::map(entry).value(kPath).toString();
        // Paths are compared by file identity, not as text, and an entry without a path is passed
        // over as matching no file.
        if (!listed.isEmpty() && DroppableFileTableViewDataSource::fileIdentity(listed) == file)
            return entry;
    }
    return nullptr;
}

void TMXFilesPreferencePane::removeSelected(ListController *list)
{
    // Remembered before the removal, because the place of the removed rows decides what is
    // selected next.
    const QList<qsizetype> selection = list->selectionIndexes();
    if (selection.isEmpty())
        return;
    m_binding->changing([&] { list->removeObjects(list->selectedObjects()); });
    const qsizetype count = list->arrangedObjects().size();
    // Selects the row that moved into the gap, or else the last one. With row 1 of four removed,
    // row 1 is selected again; with rows 3 and 4 of five removed, three remain and the index is
    // held to 2. An emptied list has nothing to select.
    if (count > 0)
        list->setSelectionIndexes({std::min(selection.first(), count - 1)});
}

void TMXFilesPreferencePane::connectCommands()
{
    // The helper accepts only non-const methods without parameters, so the const
    // copyPathsOfSelectedFiles is connected separately below.
    const auto on = [this](TMXFilesPaneView::Command command, void (TMXFilesPreferencePane::*slot)()) {
        connect(mPrefsView->action(command), &QAction::triggered, this, slot);
    };
    on(TMXFilesPaneView::AddGroup, &TMXFilesPreferencePane::addTMXFileGroup);
    on(TMXFilesPaneView::RemoveGroups, &TMXFilesPreferencePane::removeSelectedTMXFileGroups);
    on(TMXFilesPaneView::DuplicateGroup, &TMXFilesPreferencePane::duplicateSelectedTMXFileGroup);
    on(TMXFilesPaneView::MoveGroupUp, &TMXFilesPreferencePane::moveSelectedTMXFileGroupUp);
    on(TMXFilesPaneView::MoveGroupDown, &TMXFilesPreferencePane::moveSelectedTMXFileGroupDown);
    on(TMXFilesPaneView::AddFiles, &TMXFilesPreferencePane::addReferenceTMXFile);
    on(TMXFilesPaneView::RemoveFiles, &TMXFilesPreferencePane::removeSelectedFiles);
    on(TMXFilesPaneView::MoveFileUp, &TMXFilesPreferencePane::moveSelectedFileUp);
    on(TMXFilesPaneView::MoveFileDown, &TMXFilesPreferencePane::moveSelectedFileDown);
    on(TMXFilesPaneView::RevealFiles, &TMXFilesPreferencePane::revealSelectedFile);
    on(TMXFilesPaneView::OpenFiles, &TMXFilesPreferencePane::openSelectedFiles);
    connect(mPrefsView->action(TMXFilesPaneView::CopyPaths), &QAction::triggered, this,
            &TMXFilesPreferencePane::copyPathsOfSelectedFiles);
    on(TMXFilesPaneView::PastePaths, &TMXFilesPreferencePane::pastePaths);
    // Both signals are needed for both lists: a change of content, such as another group's files
    // being shown, can alter what is selected as much as a click can.
    for (ListController *list : {tmxFileGroupController(), tmxFileController()}) {
        connect(list, &ListController::selectionChanged, this, &TMXFilesPreferencePane::updateCommands);
        connect(list, &ListController::arrangedObjectsChanged, this, &TMXFilesPreferencePane::updateCommands);
    }
}

// Commands on a selection are offered only while there is one.
void TMXFilesPreferencePane::updateCommands()
{
    const bool group = !tmxFileGroupController()->selectedObjects().isEmpty();
    const bool files = !tmxFileController()->selectedObjects().isEmpty();
    using View = TMXFilesPaneView;
    // Adding and pasting files depend on the group, not on a selected file; otherwise an empty
    // group could never get its first one.
    for (View::Command command : {View::RemoveGroups, View::DuplicateGroup, View::MoveGroupUp, View::MoveGroupDown,
                                  View::AddFiles, View::PastePaths})
        mPrefsView->action(command)->setEnabled(group);
    for (View::Command command : {View::RemoveFiles, View::MoveFileUp, View::MoveFileDown, View::RevealFiles,
                                  View::OpenFiles, View::CopyPaths})
        mPrefsView->action(command)->setEnabled(files);
}
