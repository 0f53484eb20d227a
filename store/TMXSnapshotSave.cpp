/*
 * Encodes the units that belong to one header and writes them out as that file's snapshot. A
 * zero-interval timer drives encodeSlice(): its first turn gathers the units, later turns encode
 * them in short slices, and the last one hands over to write(). From then on a worker thread uses
 * the encoder, until written() joins it on the main thread and reports the result.
 */
#include "TMXSnapshotSave.h"

#include "RecordStore.h"
#include "StoreLogging.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"

#include <foundation/AtomicFileWriter.h>
#include <foundation/MainThread.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kSliceMs = 20;
constexpr int kUnitsPerStep = 256;
} // namespace

TMXSnapshotSave::TMXSnapshotSave(RecordStore *store, TMXModelObject_Header *header, const QString &tmxPath,
                                 const TMXSnapshot::FileIdentity &identityBeforeRead, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_tmxPath(tmxPath)
    , m_identity(identityBeforeRead)
    , m_encoder(std::make_unique<TMXSnapshot::Encoder>(*header))
    , m_header(header)
    , m_slices(new QTimer(this))
{
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &TMXSnapshotSave::encodeSlice);
    // Between slices only raw pointers to the units are held, so both signals have to end the
    // collecting before the records go.
    connect(store, &RecordStore::willReset, this, &TMXSnapshotSave::stopCollecting);
    connect(store, &RecordStore::aboutToBeDestroyed, this, &TMXSnapshotSave::stopCollecting);
}

TMXSnapshotSave::~TMXSnapshotSave()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void TMXSnapshotSave::start()
{
    m_slices->start();
}

// In a turn of its own: a pass over a million units, which the end of a load need not wait for.
void TMXSnapshotSave::collectUnits()
{
    for (TMXModelObject_TU *unit : TMXModelObject::unitsInStore(*m_store)) {
        // The store may hold units under other headers as well; they do not belong in this file's
        // snapshot.
        if (unit->header() == m_header)
            m_units.append(unit);
    }
    m_collected = true;
}

void TMXSnapshotSave::encodeSlice()
{
    if (!m_collected) {
        collectUnits();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (m_next < m_units.size() && clock.elapsed() < kSliceMs) {
        // The last step is cut to what is left: 600 units are encoded up to 256, then 512, then
        // 600.
        const qsizetype end = std::min(m_units.size(), m_next + kUnitsPerStep);
        for (; m_next < end; ++m_next)
            m_encoder->addUnit(*m_units[m_next]);
    }
    if (m_next < m_units.size())
        return;
    m_slices->stop();
    m_units.clear();
    write();
}

// The records are going: what was collected is of no use.
void TMXSnapshotSave::stopCollecting()
{
    // An idle timer means that nothing has started, or that the encoder is already the worker's;
    // resetting it then would pull it from under the thread.
    if (!m_slices->isActive())
        return;
    m_slices->stop();
    m_units.clear();
    m_encoder.reset();
    qCDebug(lcStore) << "snapshot of" << m_tmxPath << "not written: the records went first";
    Q_EMIT finished(false);
}

void TMXSnapshotSave::write()
{
    const QString path = TMXSnapshot::snapshotPathFor(m_tmxPath);
    m_thread = std::thread([this, path, self = QPointer<TMXSnapshotSave>(this)] {
        const std::optional<quint64> sum = TMXSnapshot::checksumOfFile(m_tmxPath, &m_cancel);
        bool ok = false;
        // The identity is read after the sum, so a change made during the summing is caught too.
        // It is compared with the one from before the read, which ties the snapshot to the bytes
        // the records came from.
        if (!sum || TMXSnapshot::identityOf(m_tmxPath) != m_identity) {
            qCDebug(lcStore) << "snapshot of" << m_tmxPath << "not written: the file changed since it was read";
        } else {
            AtomicFileWriter writer(path);
            ok = QDir().mkpath(QFileInfo(path).absolutePath()) && writer.open()
                && writer.write(m_encoder->head(m_identity, *sum));
            // After a failure or a cancel the loop still runs out, but `ok` keeps further blocks
            // from being written.
            for (const QByteArray &block : m_encoder->body())
                ok = ok && !m_cancel && writer.write(block);
            // The flag is looked at once more right before the commit, so a save being destroyed
            // does not put its snapshot in place.
            ok = ok && !m_cancel && writer.commit();
            if (!ok && !m_cancel)
                qCWarning(lcStore) << "cannot write the snapshot" << path << "of" << m_tmxPath << ":"
                                   << writer.errorString();
        }
        // Posted without waiting, since the destructor may be blocked in join() on this very
        // thread.
        MainThread::post([self, ok] {
            if (self)
                self->written(ok);
        });
    });
}

void TMXSnapshotSave::written(bool ok)
{
    // The encoder may be released only after the thread that reads it has ended.
    m_thread.join();
    m_encoder.reset();
    Q_EMIT finished(ok);
}
