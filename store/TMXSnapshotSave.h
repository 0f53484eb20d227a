#pragma once

#include <store/TMXSnapshot.h>
#include <store/store_export.h>

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class QTimer;
class RecordStore;
class TMXModelObject_Header;
class TMXModelObject_TU;

/*
 * Writes the snapshot of the records one file made, after the file was read whole. The records
 * are collected on the main thread a slice at a time (a reset of the store stops it); the file's
 * bytes are summed and the snapshot written atomically on a thread of its own. No snapshot is
 * written when the file is no longer as it was when its read began. A failure is logged, never
 * shown: the snapshot is a cache. Main thread.
 */
class TARVEL_STORE_EXPORT TMXSnapshotSave final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXSnapshotSave)
public:
    // `identityBeforeRead`: the file's identity taken before it was read.
    TMXSnapshotSave(RecordStore *store, TMXModelObject_Header *header, const QString &tmxPath,
                    const TMXSnapshot::FileIdentity &identityBeforeRead, QObject *parent = nullptr);
    // Stops where it is and waits for its thread; a snapshot not yet renamed into place is dropped.
    ~TMXSnapshotSave() override;

    void start();

Q_SIGNALS:
    // Whether a snapshot was written.
    void finished(bool written);

private:
    void collectUnits();
    void encodeSlice();
    void stopCollecting();
    void write();
    void written(bool ok);

    RecordStore *m_store;
    QString m_tmxPath;
    TMXSnapshot::FileIdentity m_identity;
    TMXModelObject_Header *m_header;
    bool m_collected = false;
    QList<TMXModelObject_TU *> m_units;
    qsizetype m_next = 0;
    std::unique_ptr<TMXSnapshot::Encoder> m_encoder;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
    QTimer *m_slices;
};
