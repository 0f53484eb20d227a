#pragma once

#include <widgets/widgets_export.h>

#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class DroppableFileTableViewDataSource;
class DroppableFileTableViewDelegate;
class ListController;

/*
 * A table of files that takes files dropped from a file manager, filtered by extension and,
 * for folders, by the folder handling. Bound, its rows are the arranged entries of a list
 * controller of file entries {"path", "displayName"}, and drops become new entries at the drop
 * position; unbound, its rows are a list of paths the table keeps itself. Rows show the
 * display name, red when the file is gone, and leave the table as file URLs. The drop and
 * drag rules live in the data source the table creates for itself.
 */
class TARVEL_WIDGETS_EXPORT DroppableFileTableView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DroppableFileTableView)
public:
    enum FolderHandling : int {
        RefuseFolders = 0,
        AddFilesInFolders = 1, // the accepted files below a dropped folder
        AddFolders = 2,        // a dropped folder is one entry
    };
    // A new entry of the bound list for a file spec; its owner keeps it alive for the list.
    using EntryMaker = std::function<void *(const QVariantMap &fileSpec)>;

    explicit DroppableFileTableView(QWidget *parent = nullptr);
    ~DroppableFileTableView() override;

    // Extensions without the full stop, compared without regard to case; none accepts no file.
    QSet<QString> droppableFileTypes() const;
    void setDroppableFileTypes(const QSet<QString> &types);
    int folderHandling() const;
    void setFolderHandling(int handling);
    bool useBoundArrayController() const;
    void setUseBoundArrayController(bool use);

    ListController *boundArrayController() const;
    const EntryMaker &entryMaker() const;
    // The controller's objects must be readable at "path" and "displayName".
    void setBoundArrayController(ListController *controller, EntryMaker makeEntry);

    // The unbound list.
    QStringList filePaths() const;
    void setFilePaths(const QStringList &paths);
    void insertFilePath(const QString &path, int atRow);

    DroppableFileTableViewDataSource *dataSource() const;
    DroppableFileTableViewDelegate *delegate() const;
    void setDelegate(DroppableFileTableViewDelegate *delegate); // not owned

    int fileCount() const;
    QString pathAtRow(int row) const;
    QList<int> selectedRows() const; // ascending
    void setSelectedRows(const QList<int> &rows);

public Q_SLOTS:
    void revealSelectedFiles();
    void openSelectedFiles();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // The row a drop goes to, when the drop is offered.
    std::optional<int> acceptProposedDrop(QDropEvent *event);
    void bindSelection();
    void showControllerSelection();
    void takeViewSelection();
    void clearBinding();
    QStringList selectedBoundPaths(const char *action) const;

    struct Private;
    std::unique_ptr<Private> d;
};
