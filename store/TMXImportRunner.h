#pragma once

#include <store/TMXLoad.h>
#include <store/store_export.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class RecordStore;
class TMXImportOwner;

/*
 * Runs an owner's TMX reads, one at a time, and ends them without leaving anything that can
 * reach the owner afterwards. The reader talks to a relay that fills the store the read was
 * started with and passes the reports on to the owner until the read is released; from then on
 * it gives the reader no store and passes nothing on, so a reader still winding down can touch
 * neither the store nor a later read. The relay asks the owner's `cancelImport` too, and hands
 * the reader the owner's `existingTMXheader` only for a read into the owner's own store.
 *
 * A read released inside one of its own reports (the error report, or the end report that
 * ends it) cannot go at once, since its reader waits for that report: it goes once the report
 * has returned, on a later turn of the event loop. Main thread only; not to be deleted inside
 * a report of its reads.
 */
class TARVEL_STORE_EXPORT TMXImportRunner final
{
public:
    explicit TMXImportRunner(TMXImportOwner &owner);
    TMXImportRunner(const TMXImportRunner &) = delete;
    TMXImportRunner &operator=(const TMXImportRunner &) = delete;
    // Releases a running read and waits for every reader.
    ~TMXImportRunner();

    // Reads `paths` into `store`, numbering units from `startIndex`; a running read is
    // released first.
    void start(RecordStore *store, const QStringList &paths, qint64 startIndex, TMXLoad::Reader reader);
    // Ends the running read where it is; the reader stops after the unit it is reading.
    void release();
    bool isRunning() const { return m_run != nullptr; }

    // Of the running read; empty or 0 when none runs.
    RecordStore *store() const;
    QString filePath() const;
    // The files after the one being read.
    QStringList filesAfterCurrent() const;
    // Bytes of its files the reader has taken in so far.
    qint64 bytesRead() const;
    QString statusMessage() const;

private:
    class Run;
    void disposeEndedRunsLater();

    TMXImportOwner &m_owner;
    QObject m_context; // for the disposal on a later turn, which goes with the runner
    std::unique_ptr<Run> m_run;
    std::vector<std::unique_ptr<Run>> m_endedRuns; // released inside a report of theirs
};
