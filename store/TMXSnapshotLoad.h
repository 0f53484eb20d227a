#pragma once

#include <store/TMXSnapshot.h>
#include <store/store_export.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class QTimer;
class RecordStore;
class TMXModelObject_Header;

/*
 * Rebuilds one TMX file's records from its snapshot when the snapshot matches the file. The
 * snapshot is mapped and checked, and the file's bytes summed, on a thread of its own; the
 * records are then made on the main thread a slice at a time, so the event loop never waits
 * long. `finished(false)` says the snapshot was not taken (absent, foreign, damaged, or the file
 * changed): nothing was made, and the file is to be read as usual. Main thread.
 */
class TARVEL_STORE_EXPORT TMXSnapshotLoad final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXSnapshotLoad)
public:
    TMXSnapshotLoad(RecordStore *store, const QString &tmxPath, QObject *parent = nullptr);
    // Stops where it is and waits for its thread; what was made stays.
    ~TMXSnapshotLoad() override;

    void start();
    const QString &tmxPath() const { return m_tmxPath; }
    qint64 unitsMade() const;
    // The share of the file's size that the units made stand for.
    qint64 bytesRead() const;

    static constexpr int SliceMs = 20; // main-thread time per slice of records

Q_SIGNALS:
    void headerMade(TMXModelObject_Header *header);
    void finished(bool fromSnapshot);

private:
    void check(const QPointer<TMXSnapshotLoad> &self);
    void checked(bool matches, const QString &why);
    void makeSlice();
    void unmap();

    RecordStore *m_store;
    QString m_tmxPath;
    QString m_snapshotPath;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
    const char *m_map = nullptr;
    qsizetype m_mapSize = 0;
    qint64 m_fileSize = 0;
    std::optional<TMXSnapshot::Contents> m_contents;
    std::unique_ptr<TMXSnapshot::Rebuilder> m_rebuilder;
    QTimer *m_slices;
};
