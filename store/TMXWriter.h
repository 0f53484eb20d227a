#pragma once

#include <store/store_export.h>

#include <QList>
#include <QString>

class TMXXmlOutput;
class TMXModelObject;
class TMXModelObject_Header;
class TMXModelObject_TU;

/*
 * TMX as written: records as elements, and whole files streamed unit by unit. A file goes to
 * a temporary file beside the target that replaces it only once it is complete, so a failed
 * save leaves the old file as it was.
 */
namespace TMXWriter {

// The record as an element: attributes in declared order by their TMX names, then its text,
// notes, props, and a unit's variants or a variant's seg, children by `index`.
TARVEL_STORE_EXPORT void writeRecord(TMXXmlOutput &writer, const TMXModelObject &record);

// The TMX 1.3 file: declaration, doctype, tmx, the header with creationtool,
// creationtoolversion and creationdate replaced (written last), and the units in the given order.
TARVEL_STORE_EXPORT bool writeFile(const QString &path, const TMXModelObject_Header &header,
                                   const QList<TMXModelObject_TU *> &units, QString *errorMessage = nullptr);

} // namespace TMXWriter
