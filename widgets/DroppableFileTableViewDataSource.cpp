/*
 * Decides which dropped files and folders a table takes, inserts them, and packs dragged rows as
 * file URLs. Validation stops at the first acceptable path; acceptDrop then reads the pasteboard
 * again, expands folders if the table asks for it, removes repeats and inserts into the bound list
 * or the table's own. Settings, row count, delegate and lists are read from the table at each
 * call, so the table must stay alive while this object is in use. Files are compared by canonical
 * path, so a link and its target count as one file.
 */
#include "DroppableFileTableViewDataSource.h"

#include "DroppableFileTableView.h"
#include "DroppableFileTableViewDelegate.h"
#include "PathConversions.h"

#include <foundation/KeyValueAccess.h>
#include <foundation/ListController.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

const QString kPathKey = QStringLiteral("path");
const QString kDisplayNameKey = QStringLiteral("displayName");

// URLs that give no local path are skipped, and a null pasteboard gives an empty list.
QStringList localPathsOf(const QMimeData *pasteboard)
{
    QStringList paths;
    if (!pasteboard || !pasteboard->hasUrls())
        return paths;
    for (const QUrl &url : pasteboard->urls()) {
        const QString path = PathConversions::URLtoFilePath(url);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

// Works on the text of the path and leaves links unresolved: "/a/./b/../c" becomes "/a/c".
QString cleanAbsolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

DroppableFileTableViewDataSource::DroppableFileTableViewDataSource(DroppableFileTableView *droppableTableView,
                                                                   QObject *parent)
    : QObject(parent)
    , m_table(droppableTableView)
{
}

DroppableFileTableViewDataSource::~DroppableFileTableViewDataSource() = default;

DroppableFileTableView *DroppableFileTableViewDataSource::droppableTableView() const
{
    return m_table;
}

bool DroppableFileTableViewDataSource::enableDragFromTable() const
{
    return m_enableDragFromTable;
}

void DroppableFileTableViewDataSource::setEnableDragFromTable(bool enable)
{
    m_enableDragFromTable = enable;
}

bool DroppableFileTableViewDataSource::isDroppableFilePath(const QString &path) const
{
    if (path.isEmpty() || fileSystemItemIsInvisible(path))
        return false;
    const QFileInfo info(path);
    // Folders are judged by the folder handling alone; neither the extensions nor the entries
    // already listed matter for them.
    if (info.isDir())
        return m_table->folderHandling() == DroppableFileTableView::AddFilesInFolders
            || m_table->folderHandling() == DroppableFileTableView::AddFolders;
    // The suffix is what follows the last full stop, so "a.tar.gz" is looked up as "gz". A path
    // that does not exist is no file and is refused here.
    if (!info.isFile() || !m_table->droppableFileTypes().contains(info.suffix().toLower()))
        return false;
    return !boundListHolds(path);
}

bool DroppableFileTableViewDataSource::pasteboardContainsADroppableFileURL(const QMimeData *pasteboard) const
{
    const QStringList paths = localPathsOf(pasteboard);
    // One acceptable path suffices; the others are sorted out in droppedPaths.
    return std::any_of(paths.cbegin(), paths.cend(), [this](const QString &path) { return isDroppableFilePath(path); });
}

Qt::DropAction DroppableFileTableViewDataSource::validateDrop(const QMimeData *pasteboard, int proposedRow,
                                                              DropOperation proposedDropOperation,
                                                              Qt::DropActions possibleActions) const
{
    // A drop onto a row is refused, as files can only go between rows.
    const bool offered = m_table->isEnabled() && proposedDropOperation == DropAbove && proposedRow >= 0
        && possibleActions.testFlag(Qt::CopyAction) && pasteboardContainsADroppableFileURL(pasteboard);
    return offered ? Qt::CopyAction : Qt::IgnoreAction;
}

bool DroppableFileTableViewDataSource::acceptDrop(const QMimeData *pasteboard, int row, DropOperation dropOperation)
{
    if (dropOperation != DropAbove || row < 0)
        return false;
    const QStringList paths = droppedPaths(pasteboard);
    if (paths.isEmpty())
        return false;
    // The row may lie past the end, and then the files are appended.
    const int at = std::min(row, m_table->fileCount());
    return m_table->useBoundArrayController() ? insertIntoBoundList(paths, at) : insertIntoOwnList(paths, at);
}

// Every path is tested before anything goes in, so a file is judged against the list as it
// was before the drop.
QStringList DroppableFileTableViewDataSource::droppedPaths(const QMimeData *pasteboard) const
{
    QStringList found;
    for (const QString &path : localPathsOf(pasteboard)) {
        if (!isDroppableFilePath(path))
            continue;
        // With AddFolders the folder falls through to the else branch and becomes one entry
        // itself.
        if (isDirectory(path) && m_table->folderHandling() == DroppableFileTableView::AddFilesInFolders)
            found += traverseFolder(path, true);
        else
            found.append(cleanAbsolutePath(path));
    }
    // A folder dropped together with a file inside it would otherwise add that file twice.
    return onePathPerFile(found);
}

QStringList DroppableFileTableViewDataSource::traverseFolder(const QString &folder, bool recurse) const
{
    QStringList found;
    QSet<QString> visited;
    // The visited set lasts for one traversal, so separate calls do not affect each other.
    traverseFolderInto(folder, recurse, found, visited);
    return found;
}

// A folder reached again through a link is not entered twice, so a link loop ends.
void DroppableFileTableViewDataSource::traverseFolderInto(const QString &folder, bool recurse, QStringList &found,
                                                          QSet<QString> &visited) const
{
    // The canonical path is empty for a folder that does not exist, which ends the walk there.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QDir dir(folder);
    // The listing is left wide because isDroppableFilePath does the filtering, including names
    // that begin with a full stop.
    const auto filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QString &name : dir.entryList(filters, QDir::Unsorted)) {
        // Built on the folder's path as given, not the canonical one, so files reached through a
        // link keep the link in their path.
        const QString path = QStringLiteral("%1/%2").arg(QFileInfo(folder).absoluteFilePath(), name);
        if (!isDroppableFilePath(path))
            continue;
        // Subfolders get this far only if the table's folder handling takes folders.
        if (!isDirectory(path))
            found.append(path);
        else if (recurse)
            traverseFolderInto(path, recurse, found, visited);
    }
}

std::unique_ptr<QMimeData> DroppableFileTableViewDataSource::writeRowsWithIndexes(QList<int> rows) const
{
    // The rows are a copy, so sorting does not touch the caller's list; the URLs and the rows
    // shown to the delegate follow table order.
    std::sort(rows.begin(), rows.end());
    QList<QUrl> urls;
    for (int row : rows) {
        const QString path = m_table->pathAtRow(row);
        if (!path.isEmpty())
            urls.append(PathConversions::filePathToURL(path));
    }
    if (urls.isEmpty())
        return nullptr;
    auto pasteboard = std::make_unique<QMimeData>();
    pasteboard->setUrls(urls);
    DroppableFileTableViewDelegate *delegate = m_table->delegate();
    // The delegate is asked after the URLs are set, so it sees the complete pasteboard. Its yes or
    // no outranks the enable switch in both directions; without a delegate or an answer the switch
    // decides.
    const std::optional<bool> answer =
        delegate ? delegate->shouldWriteFilePathsAtIndexes(rows, m_table, pasteboard.get()) : std::nullopt;
    if (!answer.value_or(m_enableDragFromTable))
        return nullptr;
    return pasteboard;
}

bool DroppableFileTableViewDataSource::isDirectory(const QString &path)
{
    return QFileInfo(path).isDir();
}

QVariantMap DroppableFileTableViewDataSource::packageFilePath(const QString &path)
{
    const QString clean = cleanAbsolutePath(path);
    return {{kDisplayNameKey, PathConversions::displayName(clean)}, {kPathKey, clean}};
}

QString DroppableFileTableViewDataSource::fileIdentity(const QString &path)
{
    // The canonical path resolves links, so "/a/link" pointing to "/b/file" has the identity
    // "/b/file". It is empty for a missing file, whose cleaned path then has to serve.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? cleanAbsolutePath(path) : canonical;
}

// Keeps the first path met for each file, in the given order.
QStringList DroppableFileTableViewDataSource::onePathPerFile(const QStringList &paths)
{
    QStringList once;
    QSet<QString> files;
    for (const QString &path : paths) {
        const QString file = fileIdentity(path);
        if (files.contains(file))
            continue;
        files.insert(file);
        once.append(path);
    }
    return once;
}

bool DroppableFileTableViewDataSource::arrayContainsFilePathsOnly(const QStringList &paths)
{
    // True for an empty list, as is the folder test below; a mix of files and folders fails both.
    // A path that does not exist counts as no folder.
    return std::none_of(paths.cbegin(), paths.cend(), isDirectory);
}

bool DroppableFileTableViewDataSource::arrayContainsFolderPathsOnly(const QStringList &paths)
{
    return std::all_of(paths.cbegin(), paths.cend(), isDirectory);
}

bool DroppableFileTableViewDataSource::fileSystemItemIsInvisible(const QString &path)
{
    // Looks at the last component only, so a file inside a hidden folder is not itself hidden.
    return QFileInfo(path).fileName().startsWith(u'.');
}

bool DroppableFileTableViewDataSource::boundListHolds(const QString &path) const
{
    // Without a bound list nothing counts as present, so the table's own list can hold the same
    // file twice.
    const ListController *list = m_table->useBoundArrayController() ? m_table->boundArrayController() : nullptr;
    if (!list)
        return false;
    const KeyValueAccess &access = list->access();
    const QString file = fileIdentity(path);
    // Searches the full content, not the arranged objects, so an entry that a filter hides still
    // blocks a second one. Each comparison resolves a path on disk, so the cost grows with the
    // length of the list.
    return std::any_of(list->content().cbegin(), list->content().cend(), [&](const void *entry) {
        const QString listed = access.valueForKeyPath(entry, kPathKey).toString();
        return !listed.isEmpty() && fileIdentity(listed) == file;
    });
}

bool DroppableFileTableViewDataSource::insertIntoBoundList(const QStringList &paths, int row)
{
    ListController *list = m_table->boundArrayController();
    const DroppableFileTableView::EntryMaker &makeEntry = m_table->entryMaker();
    if (!list || !makeEntry)
        return false;
    DroppableFileTableViewDelegate *delegate = m_table->delegate();
    QList<QVariantMap> inserted;
    ListController::Objects insertedEntries;
    for (const QString &path : paths) {
        const QVariantMap fileSpec = packageFilePath(path);
        if (delegate && !delegate->willInsertFileSpec(fileSpec, list))
            continue;
        void *entry = makeEntry(fileSpec);
        // A refused or unmade entry does not advance the row: of three files dropped at row 2 with
        // the second refused, the others are inserted at 2 and 3.
        if (!entry)
            continue;
        list->insertObject(entry, row++);
        inserted.append(fileSpec);
        insertedEntries.append(entry);
        if (delegate)
            delegate->didInsertFileSpec(fileSpec, list);
    }
    if (inserted.isEmpty())
        return false;
    // The new entries are selected by object, not by row, and before the delegate hears of the
    // whole batch.
    list->setSelectedObjects(insertedEntries);
    if (delegate)
        delegate->didInsertFileSpecs(inserted, list);
    return true;
}

bool DroppableFileTableViewDataSource::insertIntoOwnList(const QStringList &paths, int row)
{
    DroppableFileTableViewDelegate *delegate = m_table->delegate();
    const int firstRow = row;
    QStringList inserted;
    for (const QString &path : paths) {
        // The delegate's false skips the path, and the next one is offered the same row.
        if (delegate && !delegate->insertFilePath(path, m_table, row))
            continue;
        m_table->insertFilePath(path, row++);
        inserted.append(path);
    }
    if (inserted.isEmpty())
        return false;
    QList<int> insertedRows;
    // Accepted paths lie next to each other from firstRow on: three inserted at row 2 leave row at
    // 5 and select 2, 3 and 4.
    for (int r = firstRow; r < row; ++r)
        insertedRows.append(r);
    m_table->setSelectedRows(insertedRows);
    if (delegate)
        delegate->didInsertFilePaths(inserted, m_table, firstRow);
    return true;
}
