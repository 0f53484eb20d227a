#include "RecordClipboard_p.h"

#include "StoreLogging.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace {
constexpr quint32 s_magic = 0x54524543; // "TREC"
constexpr quint32 s_formatVersion = 1;
// Fixed, so that a newer Qt reads what an older one wrote.
constexpr QDataStream::Version s_streamVersion = QDataStream::Qt_6_0;

bool holdsOnlyDictionaryValues(const QVariant &value);

bool holdsOnlyDictionaryValues(const QVariantMap &map)
{
    return std::all_of(map.cbegin(), map.cend(), [](const QVariant &v) { return holdsOnlyDictionaryValues(v); });
}

bool holdsOnlyDictionaryValues(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), [](const QVariant &v) { return holdsOnlyDictionaryValues(v); });
    }
    case QMetaType::QVariantMap:
        return holdsOnlyDictionaryValues(value.toMap());
    default:
        return false;
    }
}
} // namespace

QByteArray RecordClipboard::serialise(const QList<QVariantMap> &dictionaries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(s_streamVersion);
    out << s_magic << s_formatVersion << dictionaries;
    return bytes;
}

std::optional<QList<QVariantMap>> RecordClipboard::deserialise(const QByteArray &bytes, QString *reason)
{
    QDataStream in(bytes);
    in.setVersion(s_streamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != s_magic) {
        *reason = QStringLiteral("not record data");
        return std::nullopt;
    }
    if (version != s_formatVersion) {
        *reason = QStringLiteral("record data of format %1, not %2").arg(version).arg(s_formatVersion);
        return std::nullopt;
    }
    QList<QVariantMap> dictionaries;
    in >> dictionaries;
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        *reason = QStringLiteral("record data cut short or corrupt");
        return std::nullopt;
    }
    if (!std::all_of(dictionaries.cbegin(), dictionaries.cend(),
                     [](const QVariantMap &d) { return holdsOnlyDictionaryValues(d); })) {
        *reason = QStringLiteral("record data holds values that no record has");
        return std::nullopt;
    }
    return dictionaries;
}

QList<QVariantMap> RecordClipboard::dictionaries(const QMimeData *pasteboard, const QString &type)
{
    if (!pasteboard || !pasteboard->hasFormat(type))
        return {};
    QString reason;
    std::optional<QList<QVariantMap>> read = deserialise(pasteboard->data(type), &reason);
    if (!read) {
        qCWarning(lcStore).noquote() << "nothing pasted from" << type << "-" << reason;
        return {};
    }
    return *read;
}
