#pragma once

#include <widgets/DroppableFileTableView.h>

#include <QWidget>

#include <array>

class ListController;
class QAction;
class QListView;

/*
 * The view of the "TMX files" pane: the file groups on the left, the files of the selected
 * group on the right, each with its buttons. The view shows the two lists and offers the
 * commands as actions; its owner connects them.
 */
class TMXFilesPaneView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXFilesPaneView)
public:
    enum Command {
        AddGroup,
        RemoveGroups,
        DuplicateGroup,
        MoveGroupUp,
        MoveGroupDown,
        AddFiles,
        RemoveFiles,
        MoveFileUp,
        MoveFileDown,
        RevealFiles,
        OpenFiles,
        CopyPaths,
        PastePaths,
        CommandCount
    };

    // Files dropped on the file table become entries made by `makeFileEntry`.
    TMXFilesPaneView(ListController *groups, ListController *files, DroppableFileTableView::EntryMaker makeFileEntry,
                     QWidget *parent = nullptr);

    QListView *groupList() const;
    DroppableFileTableView *fileTable() const;
    QAction *action(Command command) const;
    // Starts editing the name of the selected group.
    void editSelectedGroupName();

private:
    void makeActions();
    QWidget *makeGroupColumn();
    QWidget *makeFileColumn(DroppableFileTableView::EntryMaker makeFileEntry);
    QWidget *makeButtonRow(std::initializer_list<Command> commands);
    void bindGroupSelection();
    void showGroupSelection();

    ListController *m_groups;
    ListController *m_files;
    QListView *m_groupList = nullptr;
    DroppableFileTableView *m_fileTable = nullptr;
    std::array<QAction *, CommandCount> m_actions{};
    bool m_syncingSelection = false;
};
