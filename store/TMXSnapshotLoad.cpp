/*
 * Takes the records of a TMX file from a mapped snapshot, after proving that the snapshot still
 * describes the file. Control goes from start() to check() on a worker thread, back to checked()
 * on the main thread by a posted call, and then through makeSlice() until the units run out. The
 * worker fills the mapping, the contents and the file size; the main thread uses them only after
 * joining it, so of the shared state only the cancel flag is atomic.
 */
#include "TMXSnapshotLoad.h"

#include "RecordStore.h"
#include "StoreLogging.h"

#include <foundation/MainThread.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <future>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kUnitsPerStep = 256; // between two looks at the clock
}

TMXSnapshotLoad::TMXSnapshotLoad(RecordStore *store, const QString &tmxPath, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_tmxPath(tmxPath)
    , m_snapshotPath(TMXSnapshot::snapshotPathFor(tmxPath))
    , m_slices(new QTimer(this))
{
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &TMXSnapshotLoad::makeSlice);
}

TMXSnapshotLoad::~TMXSnapshotLoad()
{
    // Set before the join, because the running checksum is given this flag and can then end early
    // instead of reading the whole file.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    // The rebuilder works from contents opened over the mapping, so it has to go before the memory
    // is unmapped.
    m_rebuilder.reset();
    unmap();
}

void TMXSnapshotLoad::start()
{
    // The guarded pointer is made here, on the main thread, and travels with the posted report,
    // which does nothing once the object is gone.
    m_thread = std::thread([this, self = QPointer<TMXSnapshotLoad>(this)] { check(self); });
}

// On the thread: the snapshot is taken only when it is sound and names the file as it is now,
// byte for byte, and the file did not change while it was summed.
void TMXSnapshotLoad::check(const QPointer<TMXSnapshotLoad> &self)
{
    // Posted, not waited for: the destructor may be joining this thread right now.
    const auto report = [&](bool matches, const QString &why) {
        MainThread::post([self, matches, why] {
            if (self)
                self->checked(matches, why);
        });
    };
    // Taken before the sum and compared again after it, so a write that falls between the two is
    // noticed.
    const std::optional<TMXSnapshot::FileIdentity> identity = TMXSnapshot::identityOf(m_tmxPath);
    if (!identity)
        return report(false, QStringLiteral("the file is gone"));
    m_fileSize = identity->size;
    const int fd = ::open(QFile::encodeName(m_snapshotPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return report(false, QStringLiteral("no snapshot"));
    struct stat st;
    // An empty file is turned away here, since mmap() refuses a length of zero.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // The mapping outlives the descriptor, which can therefore be closed straight away.
        void *map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            m_map = static_cast<const char *>(map);
            m_mapSize = qsizetype(st.st_size);
            ::madvise(map, size_t(st.st_size), MADV_SEQUENTIAL | MADV_WILLNEED);
        }
    }
    ::close(fd);
    if (!m_map)
        return report(false, QStringLiteral("the snapshot cannot be mapped"));
    // The file is summed while the snapshot is checked: each is a pass over hundreds of megabytes.
    std::future<std::optional<quint64>> fileSum
        = std::async(std::launch::async, [this] { return TMXSnapshot::checksumOfFile(m_tmxPath, &m_cancel); });
    m_contents = TMXSnapshot::open(QByteArrayView(m_map, m_mapSize));
    const bool sameIdentity = m_contents && m_contents->identity == *identity;
    if (!sameIdentity)
        m_cancel = true; // the sum is of no use: this load ends here
    const std::optional<quint64> sum = fileSum.get();
    if (!m_contents)
        return report(false, QStringLiteral("the snapshot is not sound"));
    if (!sameIdentity)
        return report(false, QStringLiteral("the file's size, time or identity changed"));
    // A sum that was cancelled or failed is an empty optional, which never equals a stored
    // checksum, so it ends as a mismatch.
    if (sum != m_contents->fileChecksum)
        return report(false, QStringLiteral("the file's bytes changed"));
    if (TMXSnapshot::identityOf(m_tmxPath) != identity)
        return report(false, QStringLiteral("the file changed while it was checked"));
    report(true, QString());
}

void TMXSnapshotLoad::checked(bool matches, const QString &why)
{
    if (m_thread.joinable())
        m_thread.join(); // it has posted its last word
    if (!matches) {
        qCDebug(lcStore) << "snapshot of" << m_tmxPath << "not used:" << why;
        m_contents.reset();
        unmap();
        Q_EMIT finished(false);
        return;
    }
    qCDebug(lcStore) << "rebuilding" << m_tmxPath << "from its snapshot";
    m_rebuilder = std::make_unique<TMXSnapshot::Rebuilder>(*m_contents, *m_store, m_tmxPath);
    // Asks for no units, so that headerMade goes out before the first slice of them is made.
    m_rebuilder->addUnits(0);
    Q_EMIT headerMade(m_rebuilder->header());
    makeSlice();
}

void TMXSnapshotLoad::makeSlice()
{
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    // The clock is read only between steps, so a slice can overrun its limit by the time one step
    // takes.
    while (more && clock.elapsed() < SliceMs)
        more = m_rebuilder->addUnits(kUnitsPerStep);
    if (more) {
        m_slices->start();
        return;
    }
    m_slices->stop();
    Q_EMIT finished(true);
}

qint64 TMXSnapshotLoad::unitsMade() const
{
    return m_rebuilder ? m_rebuilder->unitsMade() : 0;
}

qint64 TMXSnapshotLoad::bytesRead() const
{
    // Covers the time before checked() has accepted the snapshot, and a snapshot without units,
    // which would divide by zero below.
    if (!m_rebuilder || m_rebuilder->unitCount() == 0)
        return 0;
    // Multiplies first, because the integer quotient of the two counts would stay 0 until the end:
    // 4000 bytes with 256 of 1024 units made gives 4000 * 256 / 1024 = 1000.
    return m_fileSize * m_rebuilder->unitsMade() / m_rebuilder->unitCount();
}

void TMXSnapshotLoad::unmap()
{
    // Both checked() and the destructor may come here, so the pointer is cleared below and a
    // second call does nothing.
    if (m_map)
        ::munmap(const_cast<char *>(m_map), size_t(m_mapSize));
    m_map = nullptr;
    m_mapSize = 0;
}
