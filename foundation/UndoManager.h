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

    // Most groups kept on the undo stack; 0 keeps all.
    int levelsOfUndo() const;
    void setLevelsOfUndo(int levels);

Q_SIGNALS:
    void stateChanged();

private:
    struct Group;
    void replayTop(std::vector<Group> &stack, bool undoing);
    void scheduleEventGroupEnd();

    struct Private;
    std::unique_ptr<Private> d;
};
