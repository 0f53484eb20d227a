#pragma once

#include <QByteArray>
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

QByteArray serialise(const QList<QVariantMap> &dictionaries);
// The dictionaries, or none with the reason in `reason`.
std::optional<QList<QVariantMap>> deserialise(const QByteArray &bytes, QString *reason);
// The dictionaries under `type`; none when there are none or they do not read back (logged).
QList<QVariantMap> dictionaries(const QMimeData *pasteboard, const QString &type);

} // namespace RecordClipboard
