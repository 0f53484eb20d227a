/*
 * Turns the records of one file into a compact binary snapshot and builds them again from it.
 * Encoder appends the header and then the units to the body, and the head is made last because it
 * carries the body's size and checksum. Reading takes two passes through the same functions:
 * open() checks the head, the checksums and every record without a store, then Rebuilder repeats
 * the reads with a store, in batches. Texts are viewed in place, so the snapshot's bytes must stay
 * alive through both passes. The stored file identity and checksum are handed back by open()
 * without being compared to any file.
 */
#include "TMXSnapshot.h"

#include "EntityDescription.h"
#include "RecordStore.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "TMXSegmentMarkup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "snapshots are read in place as little-endian");

namespace TMXSnapshot {

namespace {
constexpr char kMagic[8] = {'T', 'a', 'r', 'v', 'S', 'n', 'a', 'p'};
// magic, version, head size, identity (4), file checksum, unit count, body size, body checksum,
// head checksum
constexpr qsizetype kHeadSize = 8 + 4 + 4 + 4 * 8 + 8 + 8 + 8 + 8 + 8;
constexpr qsizetype kFileReadSize = qsizetype(8) << 20;

// These values are written into the body, so renumbering them changes the format and calls for a
// new Version. readSegment takes SegmentWithTags as the highest one.
enum SegmentForm : uint32_t { NoSegment = 0, SegmentWithoutTags = 1, SegmentWithTags = 2 };

// The five primes of XXH64, whose algorithm Checksum follows with seed 0. Another value here would
// make the checksums in existing snapshots fail to match.
constexpr quint64 P1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 P3 = 0x165667B19E3779F9ULL;
constexpr quint64 P4 = 0x85EBCA77C2B2AE63ULL;
constexpr quint64 P5 = 0x27D4EB2F165667C5ULL;

quint64 round(quint64 lane, quint64 input)
{
    return std::rotl(lane + input * P2, 31) * P1;
}

// Copies the bytes instead of casting the pointer, because `p` may have any alignment.
quint64 read64(const char *p)
{
    quint64 v;
    std::memcpy(&v, p, 8);
    return v;
}

uint32_t read32(const char *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Reads a snapshot's body with every length checked against what is left.
class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes, qsizetype position = 0)
        : m_bytes(bytes)
        , m_position(position)
    {
    }
    qsizetype position() const { return m_position; }
    bool atEnd() const { return m_position == m_bytes.size(); }

    // The position moves only when all four bytes are there, so a failed read consumes nothing.
    std::optional<uint32_t> number()
    {
        if (m_bytes.size() - m_position < 4)
            return std::nullopt;
        const uint32_t n = read32(m_bytes.data() + m_position);
        m_position += 4;
        return n;
    }
    std::optional<QStringView> text()
    {
        const std::optional<uint32_t> length = number();
        if (!length)
            return std::nullopt;
        // Three UTF-16 units take 6 bytes and are padded to 8. Widening to qsizetype before
        // doubling keeps a large uint32 length from wrapping where qsizetype has 64 bits.
        const qsizetype padded = (qsizetype(*length) * 2 + 3) & ~qsizetype(3);
        if (m_bytes.size() - m_position < padded)
            return std::nullopt;
        // The cast relies on alignment: numbers and padded texts advance by multiples of four and
        // the head is 88 bytes long, so a text is as well aligned as the start of the snapshot.
        const auto *chars = reinterpret_cast<const char16_t *>(m_bytes.data() + m_position);
        m_position += padded;
        return *length ? QStringView(chars, qsizetype(*length)) : QStringView(u"");
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_position;
};

// Encoder and readAttributes share this test, so that what is written is also accepted on reading.
// If a property stops passing it, snapshots that hold that property are refused by open().
bool isSnapshotAttribute(const PropertyDescription &p)
{
    using S = PropertyDescription::Storage;
    return p.isAttribute() && !p.transient && p.type == PropertyDescription::Type::String
        && (p.storage == S::Sparse || p.storage == S::Language);
}

// Owns nothing: `property` points into the entity's property list and `value` looks into the
// snapshot's bytes.
struct Attribute
{
    const PropertyDescription *property;
    QStringView value;
};
using Attributes = std::vector<Attribute>;

// A record's attributes, each a property of `entity` a snapshot may hold.
bool readAttributes(Cursor &cursor, const EntityDescription &entity, Attributes &out)
{
    out.clear();
    const std::optional<uint32_t> count = cursor.number();
    const QList<PropertyDescription> &properties = entity.properties();
    // No more attributes than the entity has properties are accepted, which bounds the loop and
    // the growth of `out` before any entry is read.
    if (!count || *count > uint32_t(properties.size()))
        return false;
    for (uint32_t i = 0; i < *count; ++i) {
        const std::optional<uint32_t> position = cursor.number();
        if (!position || *position >= uint32_t(properties.size()) || !isSnapshotAttribute(properties[*position]))
            return false;
        const std::optional<QStringView> value = cursor.text();
        if (!value)
            return false;
        out.push_back({&properties[*position], *value});
    }
    return true;
}

struct Segment
{
    SegmentForm form = NoSegment;
    QStringView text;
    std::vector<TMXSegmentMarkup::Tag> tags;
};

bool readSegment(Cursor &cursor, Segment &out)
{
    const std::optional<uint32_t> form = cursor.number();
    if (!form || *form > SegmentWithTags)
        return false;
    out.form = SegmentForm(*form);
    out.tags.clear();
    // `out.text` keeps what the previous segment left there, so callers must look at the form
    // before the text.
    if (out.form == NoSegment)
        return true;
    const std::optional<QStringView> text = cursor.text();
    if (!text)
        return false;
    out.text = *text;
    if (out.form == SegmentWithoutTags)
        return true;
    const std::optional<uint32_t> tagCount = cursor.number();
    // Bounds the list by the text's length in UTF-16 units before anything is added, so a damaged
    // count cannot make it grow without limit. The ranges themselves are judged by fitsText once
    // all are read.
    if (!tagCount || *tagCount > uint32_t(text->size()))
        return false;
    for (uint32_t i = 0; i < *tagCount; ++i) {
        const std::optional<uint32_t> start = cursor.number();
        const std::optional<uint32_t> length = cursor.number();
        if (!start || !length)
            return false;
        out.tags.push_back({*start, *length});
    }
    return TMXSegmentMarkup::fitsText(out.text, out.tags);
}

// Room is reserved once for the values in sparse storage; Language attributes are set the same way
// but are not counted.
void applyAttributes(TMXModelObject &record, const Attributes &attributes)
{
    int sparse = 0;
    for (const Attribute &a : attributes)
        sparse += a.property->storage == PropertyDescription::Storage::Sparse;
    record.reservePrimitiveValues(sparse);
    for (const Attribute &a : attributes)
        record.setPrimitiveText(*a.property, a.value);
}

// One unit with its variants, read whole before anything is made of it; with a store, made
// into records that join `header`.
bool readUnit(Cursor &cursor, RecordStore *store, TMXModelObject_Header *header)
{
    const TMXModel &model = TMXModel::shared();
    // Both buffers keep their capacity from unit to unit. The same `attributes` serves the unit
    // and then each variant, so the unit's values must be applied before the first variant is
    // read.
    thread_local Attributes attributes;
    thread_local Segment segment;
    if (!readAttributes(cursor, model.tu(), attributes))
        return false;
    TMXModelObject *unit = nullptr;
    // With a store, the unit's record is made before its variants are read. Rebuilding therefore
    // depends on open() having already run the same reads to the end without a store.
    if (store) {
        unit = store->insertNewRecord(model.tu());
        applyAttributes(*unit, attributes);
        unit->setValue(model.tu().parentRelationship()->name, QVariant::fromValue<TMXModelObject *>(header));
    }
    const std::optional<uint32_t> variants = cursor.number();
    if (!variants)
        return false;
    for (uint32_t i = 0; i < *variants; ++i) {
        if (!readAttributes(cursor, model.tuv(), attributes) || !readSegment(cursor, segment))
            return false;
        if (!store)
            continue;
        auto *tuv = static_cast<TMXModelObject_TUV *>(store->insertNewRecord(model.tuv()));
        applyAttributes(*tuv, attributes);
        // NoSegment sets nothing, which keeps a variant without a segment distinct from one whose
        // segment is empty.
        if (segment.form == SegmentWithTags)
            tuv->setPrimitiveSegText(segment.text, segment.tags);
        else if (segment.form == SegmentWithoutTags)
            tuv->setPrimitiveSegValue(segment.text);
        tuv->setPrimitiveParent(unit);
    }
    return true;
}

struct Head
{
    uint32_t version;
    uint32_t headSize;
    FileIdentity identity;
    quint64 fileChecksum;
    quint64 unitCount;
    quint64 bodySize;
    quint64 bodyChecksum;
    quint64 headChecksum;
};

// Needs at least kHeadSize bytes at `p`. The offsets mirror the order in headFor: identity at 16,
// file checksum at 48, head checksum at 80; a field added to one must be added to the other.
Head readHead(const char *p)
{
    Head h;
    p += sizeof kMagic;
    h.version = read32(p);
    h.headSize = read32(p + 4);
    p += 8;
    h.identity.size = qint64(read64(p));
    h.identity.modifiedNs = qint64(read64(p + 8));
    h.identity.device = read64(p + 16);
    h.identity.inode = read64(p + 24);
    p += 32;
    h.fileChecksum = read64(p);
    h.unitCount = read64(p + 8);
    h.bodySize = read64(p + 16);
    h.bodyChecksum = read64(p + 24);
    h.headChecksum = read64(p + 32);
    return h;
}
} // namespace

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st;
    // stat follows symbolic links, so a link yields the identity of the file it leads to. Folders
    // and devices are turned away by S_ISREG.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                        quint64(st.st_dev), quint64(st.st_ino)};
}

Checksum::Checksum()
    : m_lanes{P1 + P2, P2, 0, 0 - P1}
{
}

void Checksum::addStripe(const char *stripe)
{
    for (int i = 0; i < 4; ++i)
        m_lanes[i] = round(m_lanes[i], read64(stripe + 8 * i));
}

// Whole stripes are mixed at once and the rest waits in m_pending, so the result does not depend
// on how the bytes were divided. With 20 bytes pending and 50 added, 12 complete a stripe, the
// next 32 make another and 6 are kept.
void Checksum::add(QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    m_total += quint64(left);
    if (m_pendingSize > 0) {
        const qsizetype taken = std::min<qsizetype>(left, 32 - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, p, size_t(taken));
        m_pendingSize += int(taken);
        p += taken;
        left -= taken;
        // Without this return, the copy at the end would overwrite the bytes still pending.
        if (m_pendingSize < 32)
            return;
        addStripe(m_pending);
        m_pendingSize = 0;
    }
    for (; left >= 32; p += 32, left -= 32)
        addStripe(p);
    std::memcpy(m_pending, p, size_t(left));
    m_pendingSize = int(left);
}

// Works on a local copy of the state, so more bytes can be added afterwards.
quint64 Checksum::value() const
{
    quint64 h;
    // Below 32 bytes no stripe has reached the lanes, so the result starts from a constant and
    // depends on the total and the pending bytes alone.
    if (m_total >= 32) {
        h = std::rotl(m_lanes[0], 1) + std::rotl(m_lanes[1], 7) + std::rotl(m_lanes[2], 12) + std::rotl(m_lanes[3], 18);
        for (const quint64 lane : m_lanes)
            h = (h ^ round(0, lane)) * P1 + P4;
    } else {
        h = P5;
    }
    h += m_total;
    const char *p = m_pending;
    int left = m_pendingSize;
    // The tail is taken in the largest steps that fit: 13 pending bytes go in as 8, then 4, then
    // 1.
    for (; left >= 8; p += 8, left -= 8)
        h = std::rotl(h ^ round(0, read64(p)), 27) * P1 + P4;
    if (left >= 4) {
        h = std::rotl(h ^ (quint64(read32(p)) * P1), 23) * P2 + P3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left)
        h = std::rotl(h ^ (quint64(uint8_t(*p)) * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

quint64 checksumOf(QByteArrayView bytes)
{
    Checksum sum;
    sum.add(bytes);
    return sum.value();
}

std::optional<quint64> checksumOfFile(const QString &path, const std::atomic<bool> *cancel)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::unique_ptr<char[]> buffer(new char[size_t(kFileReadSize)]);
    Checksum sum;
    std::optional<quint64> result;
    for (;;) {
        // Looked at once per read, so a cancel takes effect after at most one piece of 8 MiB.
        // Relaxed order is enough because no other data is handed over through the flag.
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        const ssize_t got = ::read(fd, buffer.get(), size_t(kFileReadSize));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        // Only the end of the file sets a result; an error or a cancel leaves it empty, and each
        // way out of the loop still reaches the close.
        if (got == 0) {
            result = sum.value();
            break;
        }
        sum.add(QByteArrayView(buffer.get(), qsizetype(got)));
    }
    ::close(fd);
    return result;
}

namespace {
QByteArray headFor(qsizetype bodySize, quint64 bodyChecksum, quint64 unitCount, const FileIdentity &identity,
                   quint64 fileChecksum)
{
    QByteArray head;
    head.reserve(kHeadSize);
    const auto add32 = [&head](uint32_t v) { head.append(reinterpret_cast<const char *>(&v), 4); };
    const auto add64 = [&head](quint64 v) { head.append(reinterpret_cast<const char *>(&v), 8); };
    head.append(kMagic, sizeof kMagic);
    add32(Version);
    add32(uint32_t(kHeadSize));
    add64(quint64(identity.size));
    add64(quint64(identity.modifiedNs));
    add64(identity.device);
    add64(identity.inode);
    add64(fileChecksum);
    add64(unitCount);
    add64(quint64(bodySize));
    add64(bodyChecksum);
    // The sum covers the 80 bytes appended so far and is computed before its own 8 are added,
    // which is why open() checks the first kHeadSize - 8 bytes.
    add64(checksumOf(head));
    return head;
}
} // namespace

QString snapshotPathFor(const QString &tmxPath)
{
    // Hashing the absolute path gives a file name of fixed length without separators.
    // absoluteFilePath does not resolve symbolic links, so a file reached by two paths gets two
    // snapshot names. The folder is not created here.
    const QByteArray key = QFileInfo(tmxPath).absoluteFilePath().toUtf8();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/snapshots/") + name
        + QStringLiteral(".snapshot");
}

// Starts with one empty block because the add functions write to m_blocks.back(). The header's
// attributes go first, where open() and makeHeader() read them.
Encoder::Encoder(const TMXModelObject_Header &header)
    : m_blocks(1)
{
    addAttributes(header);
}

void Encoder::addNumber(uint32_t number)
{
    m_blocks.back().append(reinterpret_cast<const char *>(&number), 4);
}

void Encoder::addText(QStringView text)
{
    addNumber(uint32_t(text.size()));
    QByteArray &block = m_blocks.back();
    // Three units give 6 bytes and two zero bytes after them, matching the rounding in
    // Cursor::text().
    block.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    if (text.size() % 2)
        block.append(2, '\0');
}

void Encoder::addAttributes(const TMXModelObject &record)
{
    // The count stands before the entries in the body, so the values are gathered first and
    // written afterwards.
    thread_local std::vector<std::pair<uint32_t, QStringView>> values;
    values.clear();
    QString scratch; // a value kept in another form than text; only strings are written
    for (const PropertyDescription &p : record.entity().properties()) {
        if (!isSnapshotAttribute(p))
            continue;
        if (const std::optional<QStringView> text = record.storedText(p, scratch))
            values.emplace_back(uint32_t(p.position), *text);
    }
    addNumber(uint32_t(values.size()));
    for (const auto &[position, text] : values) {
        addNumber(position);
        addText(text);
    }
}

// The order written here is the one readUnit expects: the unit's attributes, the variant count,
// then each variant's attributes and segment. A change to one needs the same change in the other
// and a new Version.
void Encoder::addUnit(const TMXModelObject_TU &unit)
{
    addAttributes(unit);
    const auto &variants = unit.tuvs();
    addNumber(uint32_t(variants.size()));
    for (const TMXModelObject_TUV *tuv : variants) {
        addAttributes(*tuv);
        QString scratch;
        // Asks whether a value is stored, not whether it is empty, so that an empty segment is
        // still written as a segment.
        const bool hasText = tuv->storedText(*tuv->entity().attribute(u"segValue"), scratch).has_value();
        if (!hasText) {
            addNumber(NoSegment);
            continue;
        }
        addNumber(tuv->segTagsKnown() ? SegmentWithTags : SegmentWithoutTags);
        addText(tuv->segView());
        if (!tuv->segTagsKnown())
            continue;
        const std::span<const TMXSegmentMarkup::Tag> tags = tuv->recordedSegTags();
        addNumber(uint32_t(tags.size()));
        for (const TMXSegmentMarkup::Tag &tag : tags) {
            addNumber(tag.start);
            addNumber(tag.length);
        }
    }
    ++m_unitCount;
    // A block is closed only between units, so it may exceed BlockSize by part of a unit. A block
    // left empty at the end changes neither the size nor the checksum of the body.
    if (m_blocks.back().size() >= BlockSize)
        m_blocks.emplace_back();
}

// Runs over the whole body at each call. Feeding the blocks one after another gives the same
// checksum as the joined body, which is what open() compares with.
QByteArray Encoder::head(const FileIdentity &identity, quint64 fileChecksum) const
{
    Checksum body;
    qsizetype bodySize = 0;
    for (const QByteArray &block : m_blocks) {
        body.add(block);
        bodySize += block.size();
    }
    return headFor(bodySize, body.value(), m_unitCount, identity, fileChecksum);
}

QByteArray Encoder::finish(const FileIdentity &identity, quint64 fileChecksum) const
{
    QByteArray whole = head(identity, fileChecksum);
    for (const QByteArray &block : m_blocks)
        whole += block;
    return whole;
}

QByteArray withHead(QByteArrayView body, quint64 unitCount, const FileIdentity &identity, quint64 fileChecksum)
{
    QByteArray whole = headFor(body.size(), checksumOf(body), unitCount, identity, fileChecksum);
    whole.append(body);
    return whole;
}

std::optional<Contents> open(QByteArrayView bytes)
{
    // The size test must come first: both the comparison and readHead read from the fixed head
    // without checks of their own.
    if (bytes.size() < kHeadSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const Head head = readHead(bytes.data());
    // A unit takes at least 8 bytes, an attribute count and a variant count, so a body of 80 bytes
    // cannot hold more than 10 units. The body size must match exactly, which refuses both cut and
    // extended bytes.
    if (head.version != Version || head.headSize != kHeadSize
        || head.headChecksum != checksumOf(bytes.first(kHeadSize - 8))
        || head.bodySize != quint64(bytes.size() - kHeadSize) || head.unitCount > head.bodySize / 8)
        return std::nullopt;
    const QByteArrayView body = bytes.sliced(kHeadSize);
    if (checksumOf(body) != head.bodyChecksum)
        return std::nullopt;
    // Every record must read within bounds and be of the shape the store takes, and nothing
    // may follow the last unit.
    Cursor cursor(body);
    Attributes headerAttributes;
    if (!readAttributes(cursor, TMXModel::shared().header(), headerAttributes))
        return std::nullopt;
    // With no store given, readUnit only checks, so a fault in the last unit is found before any
    // record exists.
    for (quint64 i = 0; i < head.unitCount; ++i) {
        if (!readUnit(cursor, nullptr, nullptr))
            return std::nullopt;
    }
    if (!cursor.atEnd())
        return std::nullopt;
    // `body` is a view into the caller's bytes, not a copy.
    return Contents{head.identity, head.fileChecksum, uint32_t(head.unitCount), body};
}

Rebuilder::Rebuilder(const Contents &contents, RecordStore &store, const QString &filePath)
    : m_body(contents.body)
    , m_store(store)
    , m_filePath(filePath)
    , m_unitCount(contents.unitCount)
{
}

void Rebuilder::makeHeader()
{
    Cursor cursor(m_body);
    Attributes attributes;
    readAttributes(cursor, TMXModel::shared().header(), attributes); // checked when opened
    m_header = static_cast<TMXModelObject_Header *>(m_store.insertNewRecord(TMXModel::shared().header()));
    applyAttributes(*m_header, attributes);
    m_header->setFilePath(m_filePath);
    // The first unit begins where the header's attributes end.
    m_position = cursor.position();
}

// Carries on from m_position, so batches can be spread over many calls: with 250 units and a count
// of 100 it returns true, true and then false after the last 50. Without any units, the first call
// still makes the header and returns false.
bool Rebuilder::addUnits(int count)
{
    // The store's undo manager is put back after the loop; a return added in between would leave
    // the store without one.
    UndoManager *undo = m_store.undoManager();
    m_store.setUndoManager(nullptr); // rebuilding is never undoable
    if (!m_header)
        makeHeader();
    Cursor cursor(m_body, m_position);
    for (int i = 0; i < count && m_unitsMade < m_unitCount; ++i) {
        if (!readUnit(cursor, &m_store, m_header)) {
            // Marking all units as made also ends later calls, which would otherwise start again
            // from a position inside a broken record.
            m_unitsMade = m_unitCount; // cannot happen to opened contents; stops rather than reading past them
            break;
        }
        ++m_unitsMade;
    }
    m_position = cursor.position();
    m_store.setUndoManager(undo);
    return m_unitsMade < m_unitCount;
}

} // namespace TMXSnapshot
