// The byte form of records written straight from the records, without their dictionary forms.

#include "RecordClipboard_p.h"

#include "EntityDescription.h"
#include "PropertyDescription.h"
#include "TMXModelObject_TUV.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
using Storage = PropertyDescription::Storage;

/*
 * Writes what a QDataStream of `dataStreamVersion` (big-endian) writes of the records'
 * dictionaryRepresentation(): a map per record, its keys in QMap order, each value a QVariant;
 * tst_RecordClipboard holds the two to the same bytes. A copy of a hundred
 * thousand units would otherwise build, walk and free millions of maps and variants, and
 * stream each number and string through a device of its own.
 */
class RecordBytesWriter
{
public:
    RecordBytesWriter()
        : m_scratchStream(&m_scratch, QIODevice::WriteOnly)
    {
        m_scratchStream.setVersion(RecordClipboard::dataStreamVersion);
    }

    QByteArray bytes(const TMXModelObject::RecordList &records)
    {
        writeNumber(RecordClipboard::recordDataMagic);
        writeNumber(RecordClipboard::recordDataVersion);
        writeNumber(quint32(records.size()));
        for (const TMXModelObject *record : records)
            writeMap(*record);
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }

private:
    // A key of an entity's dictionary forms, already in bytes; no property: the segment's tags.
    struct Key
    {
        QByteArray bytes;
        const PropertyDescription *property = nullptr;
    };

    // The next `size` bytes of the output. Growing by doubling, and writing without
    // QByteArray::append, keeps the millions of small pieces cheap.
    char *room(qsizetype size)
    {
        if (m_size + size > m_bytes.size())
            m_bytes.resize(std::max(2 * m_bytes.size(), m_size + size));
        char *at = m_bytes.data() + m_size;
        m_size += size;
        return at;
    }

    void write(const char *bytes, qsizetype size) { std::memcpy(room(size), bytes, size); }
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

    template<typename Number>
    void writeNumber(Number n)
    {
        qToBigEndian(n, room(sizeof(Number)));
    }

    void writeString(QStringView text)
    {
        if (text.isNull()) {
            writeNumber(quint32(0xffffffff));
            return;
        }
        const qsizetype size = text.size() * qsizetype(sizeof(char16_t));
        writeNumber(quint32(size));
        qToBigEndian<char16_t>(text.utf16(), text.size(), room(size));
    }

    void writeVariantHeader(int typeId, bool isNull = false)
    {
        writeNumber(quint32(typeId));
        writeNumber(qint8(isNull));
    }

    // Texts and integers, which most values are, directly; any other value through a stream.
    void writeValue(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::QString:
            writeVariantHeader(value.typeId(), value.isNull());
            writeString(*static_cast<const QString *>(value.constData()));
            return;
        case QMetaType::LongLong:
            writeVariantHeader(value.typeId(), value.isNull());
            writeNumber(value.toLongLong());
            return;
        default:
            m_scratchStream.device()->seek(0);
            m_scratchStream << value;
            write(m_scratch.constData(), m_scratchStream.device()->pos());
        }
    }

    void writeMap(const TMXModelObject &record)
    {
        const qsizetype countAt = m_size;
        writeNumber(quint32(0));
        quint32 count = 0;
        const QList<Key> keys = keysOf(record.entity()); // shared: the variants' keys may rehash the table
        for (const Key &key : keys) {
            if (writeEntry(record, key))
                ++count;
        }
        qToBigEndian(count, m_bytes.data() + countAt);
    }

    // False when the record has no value under the key, which its dictionary form then lacks.
    bool writeEntry(const TMXModelObject &record, const Key &key)
    {
        if (!key.property)
            return writeTags(key, static_cast<const TMXModelObject_TUV &>(record));
        const PropertyDescription &p = *key.property;
        if (p.isRelationship()) {
            write(key.bytes);
            writeRecords(record.records(p));
            return true;
        }
        if (p.storage == Storage::Segment)
            return writeSegment(key, static_cast<const TMXModelObject_TUV &>(record));
        const QVariant value = record.primitiveValue(p);
        if (!value.isValid())
            return false;
        write(key.bytes);
        writeValue(value);
        return true;
    }

    // The text as it lies in the store, not copied into a variant first.
    bool writeSegment(const Key &key, const TMXModelObject_TUV &tuv)
    {
        if (tuv.segView().isNull())
            return false;
        write(key.bytes);
        writeVariantHeader(QMetaType::QString);
        writeString(tuv.segView());
        return true;
    }

    void writeRecords(const TMXModelObject::RecordList &records)
    {
        writeVariantHeader(QMetaType::QVariantList);
        writeNumber(quint32(records.size()));
        for (const TMXModelObject *r : records) {
            writeVariantHeader(QMetaType::QVariantMap);
            writeMap(*r);
        }
    }

    // Start and length of each tag, as 64-bit numbers in one list; none while the tags are unknown.
    bool writeTags(const Key &key, const TMXModelObject_TUV &tuv)
    {
        if (!tuv.segTagsKnown() || tuv.segView().isNull())
            return false;
        const std::span<const TMXSegmentMarkup::Tag> tags = tuv.recordedSegTags();
        write(key.bytes);
        writeVariantHeader(QMetaType::QVariantList);
        writeNumber(quint32(tags.size() * 2));
        for (const TMXSegmentMarkup::Tag &tag : tags) {
            for (const qint64 n : {qint64(tag.start), qint64(tag.length)}) {
                writeVariantHeader(QMetaType::LongLong);
                writeNumber(n);
            }
        }
        return true;
    }

    // The keys a dictionary form of the entity may hold, sorted as a QMap sorts them.
    QList<Key> keysOf(const EntityDescription &entity)
    {
        auto found = m_keys.find(&entity);
        if (found != m_keys.end())
            return *found;
        QList<std::pair<QString, const PropertyDescription *>> named;
        for (const PropertyDescription &p : entity.properties()) {
            if (!p.transient && (p.isAttribute() || p.toMany))
                named.append({p.name, &p});
        }
        if (entity.recordClass() == EntityDescription::RecordClass::TUV)
            named.append({TMXModelObject_TUV::segValueTagsKey(), nullptr});
        std::sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<Key> keys;
        for (const auto &[name, property] : std::as_const(named))
            keys.append({stringBytes(name), property});
        return *m_keys.insert(&entity, keys);
    }

    static QByteArray stringBytes(const QString &text)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << text;
        return bytes;
    }

    QByteArray m_bytes;
    qsizetype m_size = 0; // of m_bytes, those written
    QByteArray m_scratch;
    QDataStream m_scratchStream;
    QHash<const EntityDescription *, QList<Key>> m_keys;
};
} // namespace

namespace RecordClipboard {
QByteArray recordData(const TMXModelObject::RecordList &records)
{
    return RecordBytesWriter().bytes(records);
}
} // namespace RecordClipboard
