#pragma once

#include <foundation/foundation_export.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

/*
 * Records undo steps in named groups and replays them.
 *
 * A command opens a group, changes things, names the group and closes it. Each change registers
 * a closure that reverts it. Undoing a group runs its closures newest first; whatever they
 * register meanwhile becomes the group's redo, and redoing registers the undo again. Groups may
 * nest: an inner group is part of the outer one. A registration made outside any group opens a
 * group that closes on the next turn of the event loop, so the changes of one user action
 * undo together even when nobody grouped them.
 *
 * A clean mark names one state of what the steps change, such as the one last saved: the state
 * is clean when undo and redo have led back to it and no change waits in an open group. Each
 * closed group is a state of its own, so a state left by undo and then replaced by a new change
 * is never clean again, and neither is one whose steps went without being undone.
 */
class TARVEL_FOUNDATION_EXPORT UndoManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UndoManager)
public:
    using Step = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;
    bool groupsByEvent() const;
    void setGroupsByEvent(bool on);

    // `target` names whose step it is, so that the steps of an object that goes away can go too.
    void registerUndo(Step step, const void *target = nullptr);
    void setActionName(const QString &name);

    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const;
    bool isRedoing() const;
    QString undoActionName() const;
    QString redoActionName() const;
    // Menu titles: "Undo Name" / "Redo Name", or just "Undo" / "Redo" for an unnamed group.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    void undo();
    void redo();
    void removeAllActions();
    // Removes the steps of one target, in every group; groups left empty go.
    void removeAllActions(const void *target);

    // Marks the present state as the clean one; a group that only this turn's changes opened
    // is closed first, so that it belongs to the marked state.
    void setClean();
    // No state is clean any more: the marked one cannot be reached by undo or redo.
    void resetClean();
    bool isClean() const;

    // Most groups kept on the undo stack; 0 keeps all.
    int levelsOfUndo() const;
    void setLevelsOfUndo(int levels);

Q_SIGNALS:
    void stateChanged();
    // Compared after every group, undo, redo and mark.
    void cleanChanged(bool clean);

private:
    struct Group;
    void replayTop(std::vector<Group> &stack, bool undoing);
    void scheduleEventGroupEnd();
    void announceState();
    void compareWithCleanMark();

    struct Private;
    std::unique_ptr<Private> d;
};
