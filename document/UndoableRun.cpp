#include "UndoableRun.h"

#include <store/RecordStore.h>

#include <foundation/UndoManager.h>

UndoableRun::UndoableRun(RecordStore &store, const QString &actionName, qint64 total, Progress progress)
    : m_store(store)
    , m_progress(std::move(progress))
    , m_total(total)
{
    m_store.beginUndoGroup(actionName);
    m_sinceReport.start();
}

UndoableRun::~UndoableRun()
{
    finish();
}

bool UndoableRun::advance(qint64 work)
{
    const bool first = m_done == 0;
    m_done += work;
    if (!m_stopped && m_progress && (first || m_sinceReport.hasExpired(ReportInterval)))
        report();
    return !m_stopped;
}

void UndoableRun::report()
{
    m_sinceReport.restart();
    m_stopped = !m_progress(m_done, m_total);
}

bool UndoableRun::finish()
{
    if (m_finished)
        return !m_stopped;
    m_finished = true;
    if (m_stopped) {
        rollBack();
        return false;
    }
    m_store.endUndoGroup();
    return true;
}

// The group is given a step of its own so that it is surely there to undo (an empty group is
// dropped, and undoing would then reach the step before); undone without registering, it
// leaves no redo.
void UndoableRun::rollBack()
{
    UndoManager *undo = m_store.undoManager();
    if (!undo || !undo->isUndoRegistrationEnabled()) {
        m_store.endUndoGroup();
        return;
    }
    m_store.registerUndo([] {});
    m_store.endUndoGroup();
    undo->disableUndoRegistration();
    undo->undo();
    undo->enableUndoRegistration();
    m_store.processPendingChanges();
}
