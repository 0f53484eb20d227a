#pragma once

#include <store/store_export.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

class RecordStore;
class TMXModelObject;
class TMXModelObject_Header;
class TMXModelObject_TU;

/*
 * A snapshot of the records the look-up agent's reader made of one TMX file, so that a file
 * unchanged since it was last read is rebuilt from it without parsing XML. It is a cache: it is
 * taken only when it names the file exactly as it is (size, modification time, device and inode,
 * and a checksum of every byte of the file), and anything wrong with it (foreign, cut, damaged,
 * out of bounds) makes it count as absent, so the file is read as usual.
 *
 * The form: a fixed head (magic, version, the file's identity and checksum, the unit count, the
 * size and checksum of the body, a checksum of the head) and a body of records in file order,
 * the header first, each unit followed by its variants. Every number is a little-endian uint32
 * and every text UTF-16 padded to four bytes, so texts can be viewed in place in a mapping.
 */
namespace TMXSnapshot {

// The setting that turns snapshots off (no snapshot is read or written).
inline constexpr QLatin1String kUseSnapshots{"useLoadSnapshots"};

inline constexpr uint32_t Version = 1;

// What says that a file is still the one a snapshot was made of, short of reading it.
struct TARVEL_STORE_EXPORT FileIdentity
{
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// None when the path names no regular file.
TARVEL_STORE_EXPORT std::optional<FileIdentity> identityOf(const QString &path);

// A fast 64-bit checksum of bytes given in pieces of any size (four lanes of multiply-rotate
// rounds over 32-byte stripes), enough to tell any change from chance, not meant against intent.
class TARVEL_STORE_EXPORT Checksum
{
public:
    Checksum();
    void add(QByteArrayView bytes);
    quint64 value() const;

private:
    void addStripe(const char *stripe);

    quint64 m_lanes[4];
    quint64 m_total = 0;
    char m_pending[32];
    int m_pendingSize = 0;
};

TARVEL_STORE_EXPORT quint64 checksumOf(QByteArrayView bytes);
// Every byte of the file, read in large pieces; none when it cannot be read or `cancel` is set.
TARVEL_STORE_EXPORT std::optional<quint64> checksumOfFile(const QString &path, const std::atomic<bool> *cancel = nullptr);

// Where the snapshot of the file at `tmxPath` lives: the user's cache folder.
TARVEL_STORE_EXPORT QString snapshotPathFor(const QString &tmxPath);

// Collects the records of one file into a snapshot's body, some units at a time. The body is
// kept in blocks of some megabytes, so a large one needs no room twice its size as it grows.
class TARVEL_STORE_EXPORT Encoder
{
public:
    explicit Encoder(const TMXModelObject_Header &header);
    void addUnit(const TMXModelObject_TU &unit);
    // The head of the snapshot for a file of this identity and checksum; the body follows it.
    QByteArray head(const FileIdentity &identity, quint64 fileChecksum) const;
    const std::vector<QByteArray> &body() const { return m_blocks; }
    // Head and body in one piece: for small snapshots.
    QByteArray finish(const FileIdentity &identity, quint64 fileChecksum) const;

    static constexpr qsizetype BlockSize = qsizetype(16) << 20;

private:
    void addNumber(uint32_t number);
    void addText(QStringView text);
    void addAttributes(const TMXModelObject &record);

    std::vector<QByteArray> m_blocks;
    quint32 m_unitCount = 0;
};

// A body of records made whole with its head: what `Encoder::finish` does, and how tests and
// the fuzzer make snapshots whose checksums hold over any body.
TARVEL_STORE_EXPORT QByteArray withHead(QByteArrayView body, quint64 unitCount, const FileIdentity &identity,
                                        quint64 fileChecksum);

// A snapshot found sound: its head and where its body lies in the bytes it was read from.
struct TARVEL_STORE_EXPORT Contents
{
    FileIdentity identity;
    quint64 fileChecksum = 0;
    quint32 unitCount = 0;
    QByteArrayView body;
};

// The contents of `bytes` when they are a whole, sound snapshot of this version whose every
// record reads within bounds; none otherwise. Any thread.
TARVEL_STORE_EXPORT std::optional<Contents> open(QByteArrayView bytes);

/*
 * Makes the records of an opened snapshot in a store, on the primitive path like the reader,
 * some units at a time. The bytes must outlive it. Main thread.
 */
class TARVEL_STORE_EXPORT Rebuilder
{
public:
    Rebuilder(const Contents &contents, RecordStore &store, const QString &filePath);
    // The header, made by the first call.
    TMXModelObject_Header *header() const { return m_header; }
    // Up to `count` more units; false when none is left.
    bool addUnits(int count);
    quint32 unitsMade() const { return m_unitsMade; }
    quint32 unitCount() const { return m_unitCount; }

private:
    void makeHeader();

    QByteArrayView m_body;
    qsizetype m_position = 0;
    RecordStore &m_store;
    QString m_filePath;
    TMXModelObject_Header *m_header = nullptr;
    quint32 m_unitCount;
    quint32 m_unitsMade = 0;
};

} // namespace TMXSnapshot
