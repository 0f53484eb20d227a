#pragma once

#include <widgets/widgets_export.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class DroppableFileTableView;
class QMimeData;

/*
 * The drop and drag rules of a droppable file table: which paths may come in, where, and what
 * goes out. A drop is offered only between rows and as a copy, never a move, so the file
 * manager keeps its files. Hidden items never come in, nor anything inside a hidden folder;
 * a file that the bound list already holds does not come in twice, and a file comes in once
 * per drop however often the drop names it. The same file is the same whatever path names it
 * (relative, with "..", through a link) and whatever display name its entry has.
 */
class TARVEL_WIDGETS_EXPORT DroppableFileTableViewDataSource final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DroppableFileTableViewDataSource)
public:
    enum DropOperation { DropOn, DropAbove };

    explicit DroppableFileTableViewDataSource(DroppableFileTableView *droppableTableView, QObject *parent = nullptr);
    ~DroppableFileTableViewDataSource() override;

    DroppableFileTableView *droppableTableView() const;
    bool enableDragFromTable() const;
    void setEnableDragFromTable(bool enable);

    bool isDroppableFilePath(const QString &path) const;
    bool pasteboardContainsADroppableFileURL(const QMimeData *pasteboard) const;
    // Qt::CopyAction when the drop may happen at `proposedRow`, else Qt::IgnoreAction.
    Qt::DropAction validateDrop(const QMimeData *pasteboard, int proposedRow, DropOperation proposedDropOperation,
                                Qt::DropActions possibleActions) const;
    // Inserts what the drop contributes from `row` on and selects it; whether anything went in.
    bool acceptDrop(const QMimeData *pasteboard, int row, DropOperation dropOperation);
    // The paths a drop contributes, in order, each once.
    QStringList droppedPaths(const QMimeData *pasteboard) const;
    // The droppable files below `folder`, in the file system's order; with `recurse`, those of
    // droppable subfolders too.
    QStringList traverseFolder(const QString &folder, bool recurse) const;
    // The rows' files as file URLs, in row order; none when they may not be dragged.
    std::unique_ptr<QMimeData> writeRowsWithIndexes(QList<int> rows) const;

    static bool isDirectory(const QString &path);
    // The file entry of a path, however the path came in (dropped, chosen, pasted): "path" is
    // the path made absolute and clean (no "." or ".." components; links are kept, as the user
    // chose them), "displayName" the last component of that path, as a file manager shows it.
    static QVariantMap packageFilePath(const QString &path);
    // What two paths share when they name the same file: the canonical path (links resolved)
    // of an existing item, otherwise the clean absolute path.
    static QString fileIdentity(const QString &path);
    // The first path of each file, in order.
    static QStringList onePathPerFile(const QStringList &paths);
    static bool arrayContainsFilePathsOnly(const QStringList &paths);
    static bool arrayContainsFolderPathsOnly(const QStringList &paths);
    // A name that begins with "." is hidden on Linux desktops; there is no other mark.
    static bool fileSystemItemIsInvisible(const QString &path);

private:
    void traverseFolderInto(const QString &folder, bool recurse, QStringList &found, QSet<QString> &visited) const;
    bool boundListHolds(const QString &path) const;
    bool insertIntoBoundList(const QStringList &paths, int row);
    bool insertIntoOwnList(const QStringList &paths, int row);

    DroppableFileTableView *m_table;
    bool m_enableDragFromTable = true;
};
