#include "UndoManager.h"

#include "FoundationLogging.h"

#include <QTimer>

#include <algorithm>
#include <vector>

struct UndoManager::Group
{
    struct TargetedStep
    {
        Step step;
        const void *target;
    };
    QString actionName;
    std::vector<TargetedStep> steps;
    // The states before and after the group's changes; undo and redo carry them over.
    quint64 before = 0;
    quint64 after = 0;
};

namespace {
enum class Mode { Normal, Undoing, Redoing };
} // namespace

struct UndoManager::Private
{
    std::vector<Group> undoStack; // back() is the next to undo
    std::vector<Group> redoStack;
    std::vector<Group> open;      // open groups, outermost first
    int disabledCount = 0;
    int levels = 0;
    Mode mode = Mode::Normal;
    bool groupsByEvent = true;
    bool eventGroupOpen = false;
    // States are numbered; 0 is none, so a clean mark of 0 is never reached.
    quint64 state = 1;
    quint64 lastState = 1;
    quint64 cleanState = 1;
    bool announcedClean = true;

    static void trim(std::vector<Group> &stack, int levels)
    {
        if (levels > 0 && stack.size() > size_t(levels))
            stack.erase(stack.begin(), stack.end() - levels);
    }

    void push(Group &&group)
    {
        if (mode == Mode::Normal) {
            group.before = state;
            group.after = ++lastState;
            state = group.after;
        }
        auto &stack = mode == Mode::Undoing ? redoStack : undoStack;
        stack.push_back(std::move(group));
        trim(stack, levels);
    }

    static void runNewestFirst(const Group &group)
    {
        for (auto it = group.steps.rbegin(); it != group.steps.rend(); ++it)
            it->step();
    }

    // Whether any step went.
    static bool removeTarget(std::vector<Group> &groups, const void *target, bool dropEmpty)
    {
        size_t removed = 0;
        for (Group &g : groups)
            removed += std::erase_if(g.steps, [target](const Group::TargetedStep &s) { return s.target == target; });
        if (dropEmpty)
            std::erase_if(groups, [](const Group &g) { return g.steps.empty(); });
        return removed > 0;
    }

    bool hasPendingSteps() const
    {
        return std::any_of(open.begin(), open.end(), [](const Group &g) { return !g.steps.empty(); });
    }
};

UndoManager::UndoManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

UndoManager::~UndoManager() = default;

void UndoManager::beginUndoGrouping()
{
    d->open.push_back({});
}

void UndoManager::endUndoGrouping()
{
    if (d->open.empty()) {
        qCWarning(lcFoundation) << "endUndoGrouping without an open group";
        return;
    }
    Group group = std::move(d->open.back());
    d->open.pop_back();
    if (!d->open.empty()) {
        // An inner group belongs to its outer group; it runs in place of its own steps.
        auto &outer = d->open.back().steps;
        std::move(group.steps.begin(), group.steps.end(), std::back_inserter(outer));
        return;
    }
    d->eventGroupOpen = false;
    if (group.steps.empty())
        return; // an empty group would be an undo that does nothing
    d->push(std::move(group));
    if (d->mode == Mode::Normal) // undo and redo announce once when they are done
        announceState();
}

int UndoManager::groupingLevel() const
{
    return int(d->open.size());
}

bool UndoManager::groupsByEvent() const
{
    return d->groupsByEvent;
}

void UndoManager::setGroupsByEvent(bool on)
{
    d->groupsByEvent = on;
}

void UndoManager::registerUndo(Step step, const void *target)
{
    if (!step || d->disabledCount > 0)
        return;
    bool changed = false;
    if (d->mode == Mode::Normal && !d->redoStack.empty()) {
        d->redoStack.clear(); // a new change: what was undone cannot be redone
        changed = true;
    }
    if (d->open.empty()) {
        if (!d->groupsByEvent) {
            Group group;
            group.steps.push_back({std::move(step), target});
            d->push(std::move(group));
            announceState();
            return;
        }
        beginUndoGrouping();
        d->eventGroupOpen = true;
        scheduleEventGroupEnd();
        changed = true; // something can be undone now
    }
    d->open.back().steps.push_back({std::move(step), target});
    if (changed)
        announceState();
}

// The group of this turn ends on the next turn; if a command still has a group open inside
// it then (a modal dialog ran the event loop), it ends on a later turn instead.
void UndoManager::scheduleEventGroupEnd()
{
    QTimer::singleShot(0, this, [this] {
        if (!d->eventGroupOpen)
            return;
        if (d->open.size() == 1)
            endUndoGrouping();
        else
            scheduleEventGroupEnd();
    });
}

void UndoManager::setActionName(const QString &name)
{
    if (!d->open.empty())
        d->open.front().actionName = name;
    else if (!d->undoStack.empty())
        d->undoStack.back().actionName = name;
    else
        return;
    Q_EMIT stateChanged();
}

void UndoManager::disableUndoRegistration()
{
    ++d->disabledCount;
}

void UndoManager::enableUndoRegistration()
{
    if (d->disabledCount == 0) {
        qCWarning(lcFoundation) << "enableUndoRegistration without a matching disable";
        return;
    }
    --d->disabledCount;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return d->disabledCount == 0;
}

bool UndoManager::canUndo() const
{
    if (d->eventGroupOpen && d->open.size() == 1 && !d->open.front().steps.empty())
        return true;
    return !d->undoStack.empty();
}

bool UndoManager::canRedo() const
{
    return !d->redoStack.empty();
}

bool UndoManager::isUndoing() const
{
    return d->mode == Mode::Undoing;
}

bool UndoManager::isRedoing() const
{
    return d->mode == Mode::Redoing;
}

QString UndoManager::undoActionName() const
{
    if (d->eventGroupOpen && d->open.size() == 1)
        return d->open.front().actionName;
    return d->undoStack.empty() ? QString() : d->undoStack.back().actionName;
}

QString UndoManager::redoActionName() const
{
    return d->redoStack.empty() ? QString() : d->redoStack.back().actionName;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? tr("Undo") : tr("Undo %1").arg(name);
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? tr("Redo") : tr("Redo %1").arg(name);
}

void UndoManager::undo()
{
    if (d->mode != Mode::Normal) {
        qCWarning(lcFoundation) << "undo while undoing or redoing is ignored";
        return;
    }
    if (d->eventGroupOpen && d->open.size() == 1)
        endUndoGrouping();
    if (!d->open.empty()) {
        qCWarning(lcFoundation) << "undo with an open undo group is ignored";
        return;
    }
    replayTop(d->undoStack, true);
}

void UndoManager::redo()
{
    if (d->mode != Mode::Normal || !d->open.empty()) {
        qCWarning(lcFoundation) << "redo while undoing, redoing or grouping is ignored";
        return;
    }
    replayTop(d->redoStack, false);
}

// Runs the top group of a stack; what it registers meanwhile becomes its opposite, under the
// same action name.
void UndoManager::replayTop(std::vector<Group> &stack, bool undoing)
{
    if (stack.empty())
        return;
    Group group = std::move(stack.back());
    stack.pop_back();
    d->mode = undoing ? Mode::Undoing : Mode::Redoing;
    beginUndoGrouping();
    Group &opposite = d->open.front();
    opposite.actionName = group.actionName;
    opposite.before = group.before;
    opposite.after = group.after;
    Private::runNewestFirst(group);
    endUndoGrouping();
    d->mode = Mode::Normal;
    d->state = undoing ? group.before : group.after;
    announceState();
}

// Steps that go without being undone leave their changes in place: what the open groups had
// changed becomes a state of its own.
void UndoManager::removeAllActions()
{
    d->undoStack.clear();
    d->redoStack.clear();
    if (d->hasPendingSteps())
        d->state = ++d->lastState;
    for (auto &group : d->open)
        group.steps.clear();
    announceState();
}

// Undo no longer leads to the states it promised once some of their steps are gone; only the
// present state keeps its mark.
void UndoManager::removeAllActions(const void *target)
{
    bool removed = Private::removeTarget(d->undoStack, target, true);
    removed = Private::removeTarget(d->redoStack, target, true) || removed;
    if (Private::removeTarget(d->open, target, false)) {
        d->state = ++d->lastState;
        removed = true;
    }
    if (removed && d->cleanState != d->state)
        d->cleanState = 0;
    announceState();
}

void UndoManager::setClean()
{
    if (d->eventGroupOpen && d->open.size() == 1)
        endUndoGrouping();
    d->cleanState = d->state;
    compareWithCleanMark();
}

void UndoManager::resetClean()
{
    d->cleanState = 0;
    compareWithCleanMark();
}

bool UndoManager::isClean() const
{
    return d->mode == Mode::Normal && d->cleanState == d->state && !d->hasPendingSteps();
}

void UndoManager::announceState()
{
    Q_EMIT stateChanged();
    compareWithCleanMark();
}

void UndoManager::compareWithCleanMark()
{
    const bool clean = isClean();
    if (clean == d->announcedClean)
        return;
    d->announcedClean = clean;
    Q_EMIT cleanChanged(clean);
}

int UndoManager::levelsOfUndo() const
{
    return d->levels;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    d->levels = qMax(0, levels);
    Private::trim(d->undoStack, d->levels);
    Private::trim(d->redoStack, d->levels);
}
