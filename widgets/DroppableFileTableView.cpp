/*
 * Shows files in a one-column table and keeps its selection in step with a list controller in both
 * directions. The model stores no rows: its callbacks ask the view, which reads the bound
 * controller or its own path list, so a change of either source has to happen between the model's
 * begin and end calls. The syncingSelection flag stops a selection change from bouncing between
 * table and controller. Drag and drop events are turned into a row here, while the data source
 * decides on acceptance and does the insertion.
 */
#include "DroppableFileTableView.h"

#include "FileActions.h"

#include "DroppableFileTableViewDataSource.h"
#include "DroppableFileTableViewDelegate.h"
#include "PathConversions.h"
#include "WidgetsLogging.h"

#include <foundation/KeyValueAccess.h>
#include <foundation/ListController.h>

#include <QAbstractTableModel>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

namespace {

const QString kPathKey = QStringLiteral("path");
const QString kDisplayNameKey = QStringLiteral("displayName");

// The rows of the table, one column: the display name, red when the file is gone.
class FileRowsModel final : public QAbstractTableModel
{
public:
    using Reader = std::function<QString(int row)>;

    // The callbacks are asked anew on each read, so nothing here can go stale, but the count they
    // report may change only between a begin call and its end call.
    FileRowsModel(std::function<int()> count, Reader pathAt, Reader displayNameAt, QObject *parent)
        : QAbstractTableModel(parent)
        , m_count(std::move(count))
        , m_pathAt(std::move(pathAt))
        , m_displayNameAt(std::move(displayNameAt))
    {
    }

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsertRow(int row) { beginInsertRows({}, row, row); }
    void endInsertRow() { endInsertRows(); }
    void rowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, 0)); }

    // A valid parent has no children because the table is flat.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_displayNameAt(index.row());
        case Qt::ToolTipRole:
            return m_pathAt(index.row());
        case Qt::ForegroundRole:
            return PathConversions::colorForPath(m_pathAt(index.row()));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
            return DroppableFileTableView::tr("File");
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Items are not marked as drop targets; the view's own event handlers find the drop row
        // without asking the model.
        return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    }

private:
    std::function<int()> m_count;
    Reader m_pathAt;
    Reader m_displayNameAt;
};

} // namespace

struct DroppableFileTableView::Private
{
    // Held in lower case, as the data source looks up lower-cased suffixes.
    QSet<QString> droppableFileTypes;
    int folderHandling = RefuseFolders;
    bool useBoundArrayController = true;
    // Becomes null when the controller is destroyed, after which the bound table counts zero rows.
    QPointer<ListController> controller;
    EntryMaker makeEntry;
    // The connections to the current controller, kept so that they can be cut when another one is
    // bound.
    QList<QMetaObject::Connection> bindings;
    QStringList filePaths;
    DroppableFileTableViewDataSource *dataSource = nullptr;
    DroppableFileTableViewDelegate *delegate = nullptr;
    FileRowsModel *model = nullptr;
    // True while one side's selection is being copied to the other; changes reported meanwhile are
    // echoes and are ignored.
    bool syncingSelection = false;

    ListController *boundList() const { return useBoundArrayController ? controller.data() : nullptr; }

    // Gives an empty value for a row outside the arranged objects or when no list is in use, so
    // callers need no range check of their own.
    QVariant boundValue(int row, const QString &key) const
    {
        const ListController *list = boundList();
        if (!list || row < 0 || row >= list->arrangedObjects().size())
            return {};
        return list->access().valueForKeyPath(list->arrangedObjects().at(row), key);
    }
};

DroppableFileTableView::DroppableFileTableView(QWidget *parent)
    : QTableView(parent)
    , d(std::make_unique<Private>())
{
    d->dataSource = new DroppableFileTableViewDataSource(this, this);
    // The callbacks read through d, which already exists here, because setModel below may ask for
    // the row count at once.
    d->model = new FileRowsModel([this] { return fileCount(); }, [this](int row) { return pathAtRow(row); },
                                 [this](int row) {
                                     return d->useBoundArrayController
                                         ? d->boundValue(row, kDisplayNameKey).toString()
                                         : PathConversions::displayName(d->filePaths.value(row));
                                 },
                                 this);
    // Has to come before the selectionChanged connection below: setModel installs a new selection
    // model, and a connection made earlier would stay with the old one.
    setModel(d->model);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DroppableFileTableView::takeViewSelection);
}

DroppableFileTableView::~DroppableFileTableView()
{
    // Members are destroyed before the QObject base cuts its connections, so a controller signal
    // arriving in between would reach a d that is gone.
    clearBinding();
}

QSet<QString> DroppableFileTableView::droppableFileTypes() const
{
    return d->droppableFileTypes;
}

void DroppableFileTableView::setDroppableFileTypes(const QSet<QString> &types)
{
    d->droppableFileTypes.clear();
    // Given "JPG" and "jpg", the set ends up with the single entry "jpg".
    for (const QString &type : types)
        d->droppableFileTypes.insert(type.toLower());
}

int DroppableFileTableView::folderHandling() const
{
    return d->folderHandling;
}

void DroppableFileTableView::setFolderHandling(int handling)
{
    d->folderHandling = handling;
}

bool DroppableFileTableView::useBoundArrayController() const
{
    return d->useBoundArrayController;
}

void DroppableFileTableView::setUseBoundArrayController(bool use)
{
    if (use == d->useBoundArrayController)
        return;
    // The row count switches to the other source the moment the flag flips, so the flip has to sit
    // inside the reset.
    d->model->beginReset();
    d->useBoundArrayController = use;
    d->model->endReset();
    // The reset empties the table's selection, so the controller's is shown again; in unbound mode
    // this does nothing.
    showControllerSelection();
}

ListController *DroppableFileTableView::boundArrayController() const
{
    return d->controller;
}

const DroppableFileTableView::EntryMaker &DroppableFileTableView::entryMaker() const
{
    return d->makeEntry;
}

void DroppableFileTableView::setBoundArrayController(ListController *controller, EntryMaker makeEntry)
{
    // The old controller is cut off first, so none of its signals can start a second reset inside
    // the one below. A null controller is allowed and leaves the bound table empty.
    clearBinding();
    d->model->beginReset();
    d->controller = controller;
    d->makeEntry = std::move(makeEntry);
    d->model->endReset();
    if (controller)
        bindSelection();
}

void DroppableFileTableView::clearBinding()
{
    for (const QMetaObject::Connection &binding : std::as_const(d->bindings))
        disconnect(binding);
    d->bindings.clear();
}

void DroppableFileTableView::bindSelection()
{
    ListController *list = d->controller;
    d->bindings = {
        connect(list, &ListController::arrangedObjectsWillChange, this, [this] {
            // This opens a reset that the arrangedObjectsChanged handler closes, so the two
            // signals must arrive as a pair and both handlers must test the same flag.
            if (d->useBoundArrayController)
                d->model->beginReset();
        }),
        connect(list, &ListController::arrangedObjectsChanged, this, [this] {
            if (!d->useBoundArrayController)
                return;
            d->model->endReset();
            // The reset has cleared the table's selection, and the list still knows which objects
            // are selected.
            showControllerSelection();
        }),
        connect(list, &ListController::selectionChanged, this, &DroppableFileTableView::showControllerSelection),
        connect(list, &ListController::objectChanged, this, [this, list](void *entry) {
            // The signal names an object, while the model needs its current row in the arranged
            // order.
            if (d->useBoundArrayController)
                d->model->rowChanged(int(list->indexOfArrangedObject(entry)));
        }),
    };
    // The controller may already have a selection when it is bound, for which no signal will come.
    showControllerSelection();
}

void DroppableFileTableView::showControllerSelection()
{
    const ListController *list = d->boundList();
    // While the table is writing its selection to the list, the list's signal comes back here and
    // has to be dropped.
    if (!list || d->syncingSelection)
        return;
    QList<int> rows;
    for (qsizetype index : list->selectionIndexes())
        rows.append(int(index));
    setSelectedRows(rows);
}

void DroppableFileTableView::takeViewSelection()
{
    ListController *list = d->boundList();
    if (!list || d->syncingSelection)
        return;
    // Raised around the write so that the list's selectionChanged, if sent during the call, does
    // not set the table's selection again.
    d->syncingSelection = true;
    QList<qsizetype> indexes;
    for (int row : selectedRows())
        indexes.append(row);
    list->setSelectionIndexes(indexes);
    d->syncingSelection = false;
}

QStringList DroppableFileTableView::filePaths() const
{
    return d->filePaths;
}

void DroppableFileTableView::setFilePaths(const QStringList &paths)
{
    // Replacing the whole list is a reset, so the table's selection is lost; insertFilePath
    // reports a single row and keeps it.
    d->model->beginReset();
    d->filePaths = paths;
    d->model->endReset();
}

void DroppableFileTableView::insertFilePath(const QString &path, int atRow)
{
    // Rows out of range go to the nearest end: with three paths, row 7 becomes 3 and appends, and
    // row -1 becomes 0. The model must be told the clamped row, since that is where the path
    // lands.
    const int row = std::clamp(atRow, 0, int(d->filePaths.size()));
    d->model->beginInsertRow(row);
    d->filePaths.insert(row, path);
    d->model->endInsertRow();
}

DroppableFileTableViewDataSource *DroppableFileTableView::dataSource() const
{
    return d->dataSource;
}

DroppableFileTableViewDelegate *DroppableFileTableView::delegate() const
{
    return d->delegate;
}

void DroppableFileTableView::setDelegate(DroppableFileTableViewDelegate *delegate)
{
    // Kept as a plain pointer, so the delegate must outlive the table or be replaced by null
    // before it goes.
    d->delegate = delegate;
}

int DroppableFileTableView::fileCount() const
{
    if (!d->useBoundArrayController)
        return int(d->filePaths.size());
    const ListController *list = d->boundList();
    // In bound mode without a controller the table is empty; its own paths are not used as a
    // substitute.
    return list ? int(list->arrangedObjects().size()) : 0;
}

QString DroppableFileTableView::pathAtRow(int row) const
{
    return d->useBoundArrayController ? d->boundValue(row, kPathKey).toString() : d->filePaths.value(row);
}

QList<int> DroppableFileTableView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model lists rows in no promised order, and the header promises ascending ones.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DroppableFileTableView::setSelectedRows(const QList<int> &rows)
{
    // The ranges are gathered into one selection and applied in a single step, so the table never
    // passes through partial selections.
    QItemSelection selection;
    for (int row : rows)
        selection.select(d->model->index(row, 0), d->model->index(row, d->model->columnCount() - 1));
    const bool wasSyncing = d->syncingSelection;
    // Holds back takeViewSelection, which is connected to the selection model, until the selection
    // is complete.
    d->syncingSelection = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The former value is put back instead of false, so that a call made during a running sync
    // leaves the guard up.
    d->syncingSelection = wasSyncing;
    // Passes the result to the list once, even when the table's selection did not change and no
    // signal was sent. If a sync was already running, this returns at once.
    takeViewSelection();
}

// The bound list's selected paths; in unbound mode none, with a line in the log.
QStringList DroppableFileTableView::selectedBoundPaths(const char *action) const
{
    const ListController *list = d->boundList();
    if (!d->useBoundArrayController) {
        qCWarning(lcWidgets, "DroppableFileTableView can't %s files because it's set not to use the bound array controller!",
                  action);
        return {};
    }
    QStringList paths;
    // Bound mode without a controller is no misuse, so it gives an empty list without a warning.
    if (!list)
        return paths;
    for (const void *entry : list->selectedObjects())
        paths.append(list->access().valueForKeyPath(entry, kPathKey).toString());
    return paths;
}

void DroppableFileTableView::revealSelectedFiles()
{
    FileActions::revealFiles(selectedBoundPaths("reveal"));
}

void DroppableFileTableView::openSelectedFiles()
{
    FileActions::openFiles(selectedBoundPaths("open"));
}

void DroppableFileTableView::dragEnterEvent(QDragEnterEvent *event)
{
    // Looks at the contents alone: one acceptable file or folder is enough to let the drag in. The
    // position is judged on each move and again at the drop.
    if (event->possibleActions().testFlag(Qt::CopyAction)
        && d->dataSource->pasteboardContainsADroppableFileURL(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DroppableFileTableView::dragMoveEvent(QDragMoveEvent *event)
{
    acceptProposedDrop(event);
}

void DroppableFileTableView::dropEvent(QDropEvent *event)
{
    const std::optional<int> row = acceptProposedDrop(event);
    // acceptProposedDrop has already accepted the event, so it is taken back when nothing was
    // inserted, for instance because the delegate declined every file.
    if (row && !d->dataSource->acceptDrop(event->mimeData(), *row, DroppableFileTableViewDataSource::DropAbove))
        event->ignore();
}

// Between rows, the row after the gap; onto the middle of a row, none: that drop is refused.
std::optional<int> DroppableFileTableView::acceptProposedDrop(QDropEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // Below the last row there is no index, and the drop appends.
    int row = fileCount();
    auto operation = DroppableFileTableViewDataSource::DropAbove;
    if (index.isValid()) {
        const QRect rect = visualRect(index);
        // The edge zones are a quarter of the row height, held between 2 and 12 pixels. A row 30
        // pixels high gets 7: its top 7 pixels mean before it, its bottom 7 after it, and the 16
        // between mean onto it. A row 100 pixels high gets 12 instead of 25.
        const int margin = std::clamp(rect.height() / 4, 2, 12);
        if (position.y() - rect.top() < margin)
            row = index.row();
        else if (rect.bottom() - position.y() < margin)
            row = index.row() + 1;
        else
            operation = DroppableFileTableViewDataSource::DropOn;
    }
    const Qt::DropAction action =
        d->dataSource->validateDrop(event->mimeData(), row, operation, event->possibleActions());
    if (action != Qt::CopyAction) {
        event->ignore();
        return std::nullopt;
    }
    // Set even if the source proposed a move, so that the source does not take its files as moved
    // away.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return row;
}

void DroppableFileTableView::startDrag(Qt::DropActions)
{
    // Null means that no selected row has a path or that dragging was refused, and then no drag
    // starts.
    std::unique_ptr<QMimeData> files = d->dataSource->writeRowsWithIndexes(selectedRows());
    if (!files)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the MIME data, hence the release; Qt deletes the drag object
    // itself once the drag is over.
    drag->setMimeData(files.release());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
