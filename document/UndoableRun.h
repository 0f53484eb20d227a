#pragma once

#include <document/document_export.h>

#include <QElapsedTimer>
#include <QString>

#include <functional>

class RecordStore;

/*
 * A command over many records as one named undo step that can be stopped. The command counts
 * its work as it goes; now and then the run reports how far it is to whoever shows progress,
 * whose answer may stop it. A stopped run is rolled back whole, leaving neither an undo nor a
 * redo step, and a run that changed nothing leaves no step at all. Main thread.
 *
 *     UndoableRun run(*store, tr("Uppercase"), variants.size(), progress);
 *     for (... chunk of variants ...) { change(chunk); if (!run.advance(chunk.size())) break; }
 *     run.finish();
 */
class TARVEL_DOCUMENT_EXPORT UndoableRun final
{
public:
    // Work done and the whole; false stops the run.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // How often the progress hears of the run, at most, after it first hears of it with the
    // first work done.
    static constexpr int ReportInterval = 50; // ms

    UndoableRun(RecordStore &store, const QString &actionName, qint64 total, Progress progress = {});
    // Finishes the run if nobody did.
    ~UndoableRun();
    UndoableRun(const UndoableRun &) = delete;
    UndoableRun &operator=(const UndoableRun &) = delete;

    // `work` more of the whole are done; false once the run is stopped.
    bool advance(qint64 work = 1);
    bool isStopped() const { return m_stopped; }
    // Ends the step: kept, or rolled back when the run was stopped. Whether it was kept.
    bool finish();

private:
    void report();
    void rollBack();

    RecordStore &m_store;
    Progress m_progress;
    QElapsedTimer m_sinceReport;
    qint64 m_total;
    qint64 m_done = 0;
    bool m_stopped = false;
    bool m_finished = false;
};
