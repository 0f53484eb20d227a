/*
 * Builds the pane's widgets and keeps the selection of the group list equal to that of the group
 * controller. The actions are made first, because both columns put them on buttons, and the
 * selection is bound last, because that needs the list with its model in place. The actions get no
 * handlers here: the owner fetches them by command and connects them. Selection changes run both
 * ways between list and controller, with one flag to stop them from going round in circles.
 */
#include "TMXFilesPaneView.h"

#include "TMXFileGroupNamesModel.h"

#include <widgets/DroppableFileTableView.h>
#include <widgets/DroppableFileTableViewDataSource.h>

#include <foundation/ListController.h>

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

// The view keeps bare pointers to both lists without owning them, so they have to outlive it.
TMXFilesPaneView::TMXFilesPaneView(ListController *groups, ListController *files,
                                   DroppableFileTableView::EntryMaker makeFileEntry, QWidget *parent)
    : QWidget(parent)
    , m_groups(groups)
    , m_files(files)
{
    makeActions();
    auto *layout = new QHBoxLayout(this);
    // The stretch factors share out the width: two parts of five for the groups, three for the
    // files.
    layout->addWidget(makeGroupColumn(), 2);
    layout->addWidget(makeFileColumn(std::move(makeFileEntry)), 3);
    bindGroupSelection();
}

QListView *TMXFilesPaneView::groupList() const
{
    return m_groupList;
}

DroppableFileTableView *TMXFilesPaneView::fileTable() const
{
    return m_fileTable;
}

QAction *TMXFilesPaneView::action(Command command) const
{
    // Bounds are checked: a value outside the commands, such as CommandCount, throws
    // std::out_of_range.
    return m_actions.at(command);
}

void TMXFilesPaneView::editSelectedGroupName()
{
    const QList<qsizetype> selection = m_groups->selectionIndexes();
    // The model shows the arranged groups in their order, so a selection index of the controller
    // is also the row to edit.
    if (!selection.isEmpty())
        m_groupList->edit(m_groupList->model()->index(int(selection.first()), 0));
}

void TMXFilesPaneView::makeActions()
{
    const auto make = [this](Command command, const QString &text, const QString &toolTip) {
        auto *action = new QAction(text, this);
        action->setToolTip(toolTip);
        m_actions.at(command) = action;
    };
    make(AddGroup, tr("+"), tr("Add a file group"));
    make(RemoveGroups, tr("\u2212"), tr("Remove the selected file group"));
    make(DuplicateGroup, tr("Duplicate"), tr("Duplicate the selected file group"));
    make(MoveGroupUp, tr("\u2191"), tr("Move the selected file group up"));
    make(MoveGroupDown, tr("\u2193"), tr("Move the selected file group down"));
    make(AddFiles, tr("Add\u2026"), tr("Add TMX files to the selected group"));
    make(RemoveFiles, tr("Remove"), tr("Remove the selected files from the group"));
    make(MoveFileUp, tr("\u2191"), tr("Move the selected file up"));
    make(MoveFileDown, tr("\u2193"), tr("Move the selected file down"));
    make(RevealFiles, tr("Reveal"), tr("Show the selected files in the file manager"));
    make(OpenFiles, tr("Open"), tr("Open the selected files"));
    make(CopyPaths, tr("Copy paths"), tr("Copy the paths of the selected files"));
    make(PastePaths, tr("Paste paths"), tr("Add the TMX files whose paths are on the clipboard"));
    // Setting the keys is only half of it: makeFileColumn also limits where they work.
    action(CopyPaths)->setShortcut(QKeySequence::Copy);
    action(PastePaths)->setShortcut(QKeySequence::Paste);
    action(RemoveFiles)->setShortcut(QKeySequence::Delete);
}

QWidget *TMXFilesPaneView::makeGroupColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins({});
    layout->addWidget(new QLabel(tr("File groups:"), column));
    m_groupList = new QListView(column);
    // The model is a child of the list view and is deleted with it.
    m_groupList->setModel(new TMXFileGroupNamesModel(m_groups, m_groupList));
    m_groupList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click only selects; editing takes a double click or the platform's edit key.
    m_groupList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(m_groupList);
    layout->addWidget(makeButtonRow({AddGroup, RemoveGroups, DuplicateGroup, MoveGroupUp, MoveGroupDown}));
    return column;
}

QWidget *TMXFilesPaneView::makeFileColumn(DroppableFileTableView::EntryMaker makeFileEntry)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins({});
    layout->addWidget(new QLabel(tr("TMX files of the group:"), column));
    m_fileTable = new DroppableFileTableView(column);
    m_fileTable->setDroppableFileTypes({QStringLiteral("tmx")});
    m_fileTable->setUseBoundArrayController(true);
    m_fileTable->setBoundArrayController(m_files, std::move(makeFileEntry));
    // Rows are not dragged out: a drag would look like moving the files.
    m_fileTable->dataSource()->setEnableDragFromTable(false);
    // By default a shortcut works in the whole window, so Delete pressed in the group list could
    // remove files. The narrower context limits it to the widget holding the action and that
    // widget's children, which is why the actions are also added to the table itself.
    for (Command command : {CopyPaths, PastePaths, RemoveFiles}) {
        action(command)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_fileTable->addAction(action(command));
    }
    layout->addWidget(m_fileTable);
    layout->addWidget(makeButtonRow({AddFiles, RemoveFiles, MoveFileUp, MoveFileDown}));
    layout->addWidget(makeButtonRow({RevealFiles, OpenFiles, CopyPaths, PastePaths}));
    return column;
}

QWidget *TMXFilesPaneView::makeButtonRow(std::initializer_list<Command> commands)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    for (Command command : commands) {
        auto *button = new QToolButton(row);
        // The button takes its text, tool tip, enabled state and click from the action. Enabling
        // or disabling the action therefore covers button and shortcut alike, and one action can
        // serve both.
        button->setDefaultAction(action(command));
        layout->addWidget(button);
    }
    // The stretch takes up the spare width, so the buttons stay together at the start of the row.
    layout->addStretch();
    return row;
}

void TMXFilesPaneView::bindGroupSelection()
{
    connect(m_groups, &ListController::selectionChanged, this, &TMXFilesPaneView::showGroupSelection);
    // A model reset clears the view's selection, so it has to be put back after each
    // rearrangement. The names model connected to this signal earlier, in its constructor, and
    // slots run in order of connection, so its reset is finished by the time showGroupSelection
    // runs.
    connect(m_groups, &ListController::arrangedObjectsChanged, this, &TMXFilesPaneView::showGroupSelection);
    // The selection model exists only since setModel; giving the list another model would replace
    // it and lose this connection.
    connect(m_groupList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Set while showGroupSelection is changing the list: that change came from the controller
        // and must not be sent back to it.
        if (m_syncingSelection)
            return;
        m_syncingSelection = true;
        QList<qsizetype> rows;
        for (const QModelIndex &index : m_groupList->selectionModel()->selectedRows())
            rows.append(index.row());
        m_groups->setSelectionIndexes(rows);
        m_syncingSelection = false;
    });
    // The signals tell only of later changes, so a selection the controller already has is shown
    // here.
    showGroupSelection();
}

void TMXFilesPaneView::showGroupSelection()
{
    if (m_syncingSelection)
        return;
    m_syncingSelection = true;
    QItemSelection selection;
    for (qsizetype row : m_groups->selectionIndexes()) {
        const QModelIndex index = m_groupList->model()->index(int(row), 0);
        selection.select(index, index);
    }
    // Replaces whatever was selected; an empty selection simply clears the list.
    m_groupList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The current row moves along, so the arrow keys and the edit key start from the selected
    // group.
    if (!selection.isEmpty())
        m_groupList->setCurrentIndex(selection.indexes().first());
    m_syncingSelection = false;
}
