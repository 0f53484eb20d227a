/*
 * Carries out the commands of a pane that edits two lists held by m_binding: the file groups and
 * the files of the selected group. The view's actions call methods here, which change the lists
 * inside m_binding->changing; the lists' signals then lead to updateCommands, which enables or
 * disables the actions. Chosen and pasted paths meet in insertFiles, which adds only the files the
 * group lacks. The view is made on demand by paneView; the list edits work without it, while
 * reveal and open then do nothing.
 */
#include "TarvelPreferencePane_TMX.h"

#include "FileGroupEntryAccess.h"
#include "TMXFileGroupsBinding.h"
#include "TMXFilesPaneLogging.h"
#include "TMXFilesPaneView.h"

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

const QString kName = QStringLiteral("name");
const QString kTmxFiles = QStringLiteral("tmxFiles");
const QString kPath = QStringLiteral("path");
const QString kTmxType = QStringLiteral("tmx");

QStringList runModally(QFileDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

// The suffix is what follows the last dot, in any case: "a.b.TMX" passes, "a.tmx.bak" does not.
// isFile also turns away missing files and folders named like a TMX file.
bool isTMXFile(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.suffix().compare(kTmxType, Qt::CaseInsensitive) == 0;
}

QStringList candidatePaths(const QMimeData *data)
{
    QStringList paths;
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
    for (const QString &text : data->text().split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString line = text.trimmed();
        const QUrl url(line);
        // A bare path such as "/a/x.tmx" has no file scheme, so it is no local URL and gets its
        // chance in the next branch.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
        else if (QFileInfo(line).isAbsolute())
            paths.append(line);
    }
    return paths;
}

} // namespace

TarvelPreferencePane_TMX::TarvelPreferencePane_TMX(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_binding(std::make_unique<TMXFileGroupsBinding>(settings))
    , m_runFileDialog(runModally)
{
}

// Both lists come from m_binding, which is destroyed only after this body, and the view's callback
// uses it too. If the view is gone already, the QPointer is null and the delete does nothing.
TarvelPreferencePane_TMX::~TarvelPreferencePane_TMX()
{
    // The view shows the lists, so it goes first, wherever the window put it.
    delete mPrefsView.data();
}

QWidget *TarvelPreferencePane_TMX::paneView()
{
    if (!mPrefsView) {
        mPrefsView = new TMXFilesPaneView(tmxFileGroupController(), tmxFileController(),
                                          [this](const QVariantMap &spec) { return m_binding->makeFileEntry(spec); });
        // Needs mPrefsView set, as it fetches the actions from it. The update after it gives the
        // actions their first state, since no list signal has come through these connections yet.
        connectCommands();
        updateCommands();
    }
    return mPrefsView;
}

QString TarvelPreferencePane_TMX::paneId() const
{
    // Not translated, unlike the name shown to the user, so the id is the same in every language.
    return QStringLiteral("TMX files");
}

QString TarvelPreferencePane_TMX::paneName() const
{
    return tr("TMX files");
}

QIcon TarvelPreferencePane_TMX::paneIcon() const
{
    // The style's folder icon stands in where the icon theme has no such icon.
    return QIcon::fromTheme(QStringLiteral("folder-documents"), QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

QString TarvelPreferencePane_TMX::paneToolTip() const
{
    return tr("TMX file groups for Tarvel.");
}

ListController *TarvelPreferencePane_TMX::tmxFileGroupController() const
{
    return m_binding->groupController();
}

ListController *TarvelPreferencePane_TMX::tmxFileController() const
{
    return m_binding->fileController();
}

DroppableFileTableView *TarvelPreferencePane_TMX::referenceTMXTable() const
{
    return mPrefsView ? mPrefsView->fileTable() : nullptr;
}

TMXFilesPaneView *TarvelPreferencePane_TMX::prefsView() const
{
    return mPrefsView;
}

std::unique_ptr<QFileDialog> TarvelPreferencePane_TMX::makeAddFilesDialog(QWidget *parent) const
{
    auto dialog = std::make_unique<QFileDialog>(parent, tr("Add TMX files"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(tr("TMX files (*.tmx)"));
    dialog->setLabelText(QFileDialog::Accept, tr("Add"));
    return dialog;
}

void TarvelPreferencePane_TMX::setFileDialogRunner(FileDialogRunner runner)
{
    // Replaces the modal run set by the constructor. The function must not be empty: calling an
    // empty std::function throws.
    m_runFileDialog = std::move(runner);
}

void TarvelPreferencePane_TMX::addTMXFileGroup()
{
    ListController *groups = tmxFileGroupController();
    void *group = m_binding->makeGroupEntry({{kName, tr("New file group")}, {kTmxFiles, QVariantList()}});
    m_binding->changing([&] { groups->addObject(group); });
    // Editing the name acts on the selected group, so it has to wait until the new group is in the
    // list.
    if (mPrefsView)
        mPrefsView->editSelectedGroupName();
}

void TarvelPreferencePane_TMX::removeSelectedTMXFileGroups()
{
    removeSelected(tmxFileGroupController());
}

void TarvelPreferencePane_TMX::duplicateSelectedTMXFileGroup()
{
    m_binding->changing([this] {
        // The copy is a new entry built from the original's map, so the list does not hold one
        // entry twice.
        ListControllerCommands::duplicateSelectedItem(tmxFileGroupController(), [this](const void *group) {
            return m_binding->makeGroupEntry(FileGroupEntryAccess::map(group));
        });
    });
}

void TarvelPreferencePane_TMX::moveSelectedTMXFileGroupUp()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemUpAction(tmxFileGroupController()); });
}

void TarvelPreferencePane_TMX::moveSelectedTMXFileGroupDown()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemDownAction(tmxFileGroupController()); });
}

void TarvelPreferencePane_TMX::addReferenceTMXFile()
{
    // Asked before the dialog opens, so that nobody chooses files that no group could take.
    if (tmxFileGroupController()->selectedObjects().isEmpty())
        return;
    // Before the view is made the parent is null and the dialog stands alone.
    const std::unique_ptr<QFileDialog> dialog = makeAddFilesDialog(mPrefsView);
    addTMXFiles(m_runFileDialog(*dialog));
}

void TarvelPreferencePane_TMX::addTMXFiles(const QStringList &paths)
{
    // The number of files listed is the index just past the last one, so the new files are
    // appended.
    insertFiles(paths, tmxFileController()->arrangedObjects().size());
}

void TarvelPreferencePane_TMX::removeSelectedFiles()
{
    removeSelected(tmxFileController());
}

void TarvelPreferencePane_TMX::moveSelectedFileUp()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemUpAction(tmxFileController()); });
}

void TarvelPreferencePane_TMX::moveSelectedFileDown()
{
    m_binding->changing([this] { ListControllerCommands::moveSelectedItemDownAction(tmxFileController()); });
}

void TarvelPreferencePane_TMX::revealSelectedFile()
{
    if (DroppableFileTableView *table = referenceTMXTable())
        table->revealSelectedFiles();
}

void TarvelPreferencePane_TMX::openSelectedFiles()
{
    if (DroppableFileTableView *table = referenceTMXTable())
        table->openSelectedFiles();
}

void TarvelPreferencePane_TMX::copyPathsOfSelectedFiles() const
{
    QStringList paths;
    QList<QUrl> urls;
    for (const void *file : tmxFileController()->selectedObjects()) {
        paths.append(FileGroupEntryAccess::map(file).value(kPath).toString());
        urls.append(QUrl::fromLocalFile(paths.last()));
    }
    // With nothing selected the clipboard keeps what it had.
    if (paths.isEmpty())
        return;
    auto *data = new QMimeData;
    // candidatePaths splits at carriage returns, so this text can be read back as separate paths.
    // Pasting here takes the URLs set below instead.
    data->setText(paths.join(QChar(u'\r')));
    data->setUrls(urls);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void TarvelPreferencePane_TMX::pastePaths()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || tmxFileGroupController()->selectedObjects().isEmpty())
        return;
    const QList<qsizetype> selection = tmxFileController()->selectionIndexes();
    // With the files at 2 and 4 selected, the pasted ones start at index 2 and push the selected
    // ones down. Without a selection they go to the end.
    insertFiles(tmxFilePathsIn(data), selection.isEmpty() ? tmxFileController()->arrangedObjects().size() : selection.first());
}

QStringList TarvelPreferencePane_TMX::tmxFilePathsIn(const QMimeData *data)
{
    QStringList paths;
    for (const QString &path : candidatePaths(data)) {
        if (isTMXFile(path))
            paths.append(path);
        else
            qCDebug(lcTMXFilesPane) << "Not pasted, no TMX file:" << path;
    }
    return paths;
}

// A file the group holds already is not added again: its entry is selected with the new ones,
// so the user sees where it is.
void TarvelPreferencePane_TMX::insertFiles(const QStringList &paths, qsizetype at)
{
    // addTMXFiles does not look for a selected group itself, so the check is made here too. An
    // empty list leaves the selection alone.
    if (paths.isEmpty() || tmxFileGroupController()->selectedObjects().isEmpty())
        return;
    ListController *files = tmxFileController();
    ListController::Objects selected;
    QStringList newPaths;
    // Reduced to one path per file first: entryOfFile sees only what is in the list, and nothing
    // is inserted until this loop ends, so two paths to one new file would both count as new.
    for (const QString &path : DroppableFileTableViewDataSource::onePathPerFile(paths)) {
        if (void *listed = entryOfFile(path))
            selected.append(listed);
        else
            newPaths.append(path);
    }
    m_binding->changing([&] {
        for (const QString &path : std::as_const(newPaths)) {
            selected.append(m_binding->makeFileEntry(DroppableFileTableViewDataSource::packageFilePath(path)));
            // Moving the index on keeps the given order: three files inserted at 2 land at 2, 3
            // and 4. With a fixed index they would end up reversed.
            files->insertObject(selected.last(), at++);
        }
    });
    // Set after the insertions, when the new entries are in the list. If the group held all the
    // files already, this selection is the only visible result.
    files->setSelectedObjects(selected);
}

// Compares file identities, not path strings, so another path to the same file also matches.
// Entries without a path are passed over, and the first match is returned.
void *TarvelPreferencePane_TMX::entryOfFile(const QString &path) const
{
    const QString file = DroppableFileTableViewDataSource::fileIdentity(path);
    for (void *entry : tmxFileController()->content()) {
        const QString listed = FileGroupEntryAccess::map(entry).value(kPath).toString();
        if (!listed.isEmpty() && DroppableFileTableViewDataSource::fileIdentity(listed) == file)
            return entry;
    }
    return nullptr;
}

void TarvelPreferencePane_TMX::removeSelected(ListController *list)
{
    // Taken before the removal, which changes the selection.
    const QList<qsizetype> selection = list->selectionIndexes();
    if (selection.isEmpty())
        return;
    m_binding->changing([&] { list->removeObjects(list->selectedObjects()); });
    const qsizetype count = list->arrangedObjects().size();
    // The entry that moves into the first gap is selected, or the last one if the gap was at the
    // end. Of five entries, removing 1 and 2 leaves three and selects 1, the former 3; removing 4
    // leaves four and selects min(4, 3) = 3. An emptied list gets no selection.
    if (count > 0)
        list->setSelectionIndexes({std::min(selection.first(), count - 1)});
}

void TarvelPreferencePane_TMX::connectCommands()
{
    const auto on = [this](TMXFilesPaneView::Command command, void (TarvelPreferencePane_TMX::*slot)()) {
        connect(mPrefsView->action(command), &QAction::triggered, this, slot);
    };
    on(TMXFilesPaneView::AddGroup, &TarvelPreferencePane_TMX::addTMXFileGroup);
    on(TMXFilesPaneView::RemoveGroups, &TarvelPreferencePane_TMX::removeSelectedTMXFileGroups);
    on(TMXFilesPaneView::DuplicateGroup, &TarvelPreferencePane_TMX::duplicateSelectedTMXFileGroup);
    on(TMXFilesPaneView::MoveGroupUp, &TarvelPreferencePane_TMX::moveSelectedTMXFileGroupUp);
    on(TMXFilesPaneView::MoveGroupDown, &TarvelPreferencePane_TMX::moveSelectedTMXFileGroupDown);
    on(TMXFilesPaneView::AddFiles, &TarvelPreferencePane_TMX::addReferenceTMXFile);
    on(TMXFilesPaneView::RemoveFiles, &TarvelPreferencePane_TMX::removeSelectedFiles);
    on(TMXFilesPaneView::MoveFileUp, &TarvelPreferencePane_TMX::moveSelectedFileUp);
    on(TMXFilesPaneView::MoveFileDown, &TarvelPreferencePane_TMX::moveSelectedFileDown);
    on(TMXFilesPaneView::RevealFiles, &TarvelPreferencePane_TMX::revealSelectedFile);
    on(TMXFilesPaneView::OpenFiles, &TarvelPreferencePane_TMX::openSelectedFiles);
    // Connected directly because the method is const and does not fit the member pointer type that
    // the helper takes.
    connect(mPrefsView->action(TMXFilesPaneView::CopyPaths), &QAction::triggered, this,
            &TarvelPreferencePane_TMX::copyPathsOfSelectedFiles);
    on(TMXFilesPaneView::PastePaths, &TarvelPreferencePane_TMX::pastePaths);
    // Both lists are watched, since updateCommands reads the selection of each.
    for (ListController *list : {tmxFileGroupController(), tmxFileController()}) {
        connect(list, &ListController::selectionChanged, this, &TarvelPreferencePane_TMX::updateCommands);
        connect(list, &ListController::arrangedObjectsChanged, this, &TarvelPreferencePane_TMX::updateCommands);
    }
}

// Commands on a selection are offered only while there is one.
void TarvelPreferencePane_TMX::updateCommands()
{
    const bool group = !tmxFileGroupController()->selectedObjects().isEmpty();
    const bool files = !tmxFileController()->selectedObjects().isEmpty();
    using View = TMXFilesPaneView;
    // Adding and pasting files depend on the group, not on a selected file: they need only a group
    // to put files in, as insertFiles requires.
    for (View::Command command : {View::RemoveGroups, View::DuplicateGroup, View::MoveGroupUp, View::MoveGroupDown,
                                  View::AddFiles, View::PastePaths})
        mPrefsView->action(command)->setEnabled(group);
    for (View::Command command : {View::RemoveFiles, View::MoveFileUp, View::MoveFileDown, View::RevealFiles,
                                  View::OpenFiles, View::CopyPaths})
        mPrefsView->action(command)->setEnabled(files);
}
