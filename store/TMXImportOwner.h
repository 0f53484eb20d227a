#pragma once

#include <store/store_export.h>

#include <QString>

class RecordStore;
class TMXModelObject_Header;

// What went wrong in a TMX file, and where.
struct TARVEL_STORE_EXPORT TMXParseError
{
    static constexpr int FileError = -1; // the file could not be opened or read
    // Codes of the reader's own; expat's are positive.
    static constexpr int NotTMX = -2; // well-formed XML whose root element is not tmx
    static constexpr int UnsupportedEncoding = -3;
    static constexpr int TooLarge = -4; // a text or a piece of markup beyond the reader's bounds
    static constexpr int TooManyLanguageCodes = -5; // more distinct codes than the process can keep

    int code = 0;
    QString filePath;
    qint64 line = 0;
    qint64 column = 0;
    QString reason;

    // "FILE:LINE:COLUMN: reason", or "cannot open FILE: reason" for a file that cannot be read.
    QString description() const;
};

/*
 * The object that starts a TMX reader and hears from it: the editor document or the look-up
 * agent. `cancelImport` is asked on the reader's thread and must be safe there (an atomic
 * flag); every other message arrives on the main thread. The last three are optional.
 */
class TARVEL_STORE_EXPORT TMXImportOwner
{
public:
    virtual ~TMXImportOwner();

    virtual RecordStore *store() = 0;
    virtual bool cancelImport() const = 0;
    virtual void asyncTMXImportStarted() = 0;
    virtual void asyncTMXImportError(const TMXParseError &error) = 0;
    virtual void asyncTMXImportEnded() = 0;

    // A header of the owner's store for units that come before a file's own header.
    virtual TMXModelObject_Header *existingTMXheader();
    virtual void asyncTMXImportDidReadHeader(TMXModelObject_Header *header);
    virtual void asyncTMXImportEndedForDocument(const QString &filePath);
};
