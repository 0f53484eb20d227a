#pragma once

#include <store/TMXModelObject.h>

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class QMimeData;

/*
 * The byte form of records under their private clipboard type: a QDataStream holding a magic
 * word, a format version and the list of the records' dictionary forms. Only values that
 * dictionary forms hold are read back (strings, numbers, booleans, dates, lists and maps), so
 * whatever another program put under the type cannot turn into something else.
 */
namespace RecordClipboard {

inline constexpr quint32 recordDataMagic = 0x54524543; // "TREC"
inline constexpr quint32 recordDataVersion = 1;
// Fixed, so that a newer Qt reads what an older one wrote.
inline constexpr QDataStream::Version dataStreamVersion = QDataStream::Qt_6_0;

// The bytes of the records' dictionary forms, made from the records without making the forms.
QByteArray recordData(const TMXModelObject::RecordList &records);
// The dictionaries, or none with the reason in `reason`.
std::optional<QList<QVariantMap>> deserialise(const QByteArray &bytes, QString *reason);
// The dictionaries under `type`; none when there are none or they do not read back (logged).
QList<QVariantMap> dictionaries(const QMimeData *pasteboard, const QString &type);

} // namespace RecordClipboard
