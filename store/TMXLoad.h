#pragma once

#include <store/TMXImportOwner.h>
#include <store/store_export.h>

#include <QList>
#include <QString>

class RecordStore;
class TMXModelObject_Header;

// Reading one file to its end without a window: for the command line and tests. Runs the
// event loop while the reader works; main thread.
struct TARVEL_STORE_EXPORT TMXLoadResult
{
    TMXModelObject_Header *header = nullptr; // none when not even a header was made
    bool hasError = false;
    TMXParseError error;
};

namespace TMXLoad {

enum class Reader { Full, Simple };

// With the full reader (notes, props, typed attributes) or the look-up agent's simple one;
// `startIndex` numbers the units.
TARVEL_STORE_EXPORT TMXLoadResult loadFile(RecordStore &store, const QString &path, qint64 startIndex = 0,
                                           Reader reader = Reader::Full);

} // namespace TMXLoad
