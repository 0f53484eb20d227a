#pragma once

#include <store/store_export.h>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class TMXImportOwner;
class TMXModelObject;
struct PropertyDescription;

/*
 * Reads TMX files as a stream on a thread of its own and hands the units to its owner's
 * record store on the main thread, a batch at a time, waiting for each batch.
 *
 * On its thread the reader only builds plain element data (no record, no store); records are
 * made on the main thread through the primitive path, without undo. It reports the start of
 * each file, each header, parse errors (the units read before the error are kept) and the end
 * to its owner, and asks the owner after every unit whether to stop. External entities are
 * never resolved, and entity expansion that would blow up is refused as an error.
 *
 * Start it with `start()`; delete it on the main thread, for instance when the owner hears
 * that the import ended; deleting waits for its thread to finish.
 */
class TARVEL_STORE_EXPORT TMX_EventBasedXMLParser
{
public:
    TMX_EventBasedXMLParser(TMXImportOwner *owner, const QStringList &filePaths, qint64 startIndex);
    TMX_EventBasedXMLParser(const TMX_EventBasedXMLParser &) = delete;
    TMX_EventBasedXMLParser &operator=(const TMX_EventBasedXMLParser &) = delete;
    virtual ~TMX_EventBasedXMLParser();

    // Runs `parse` on a new thread.
    void start();
    // Reads the files to their end, or until an error or the owner stops it. Reader thread.
    void parse();
    bool isFinished() const;

    QString statusMessage() const; // any thread
    QString filePath() const;
    int chunkSize() const;

    static constexpr qint64 LargeFileSize = 5'000'000; // bytes; larger files hand over 500 units at a time

protected:
    // Whether elements of this (lower-case) name are read at all.
    virtual bool processElement(QStringView lowercaseName) const;
    // Whether values of this property are kept at all.
    virtual bool readsAttribute(const PropertyDescription &property) const;
    // Stores a text read from the file (an attribute's value, a note's or prop's text) in a record.
    virtual void setAttribute(const PropertyDescription &property, TMXModelObject *record, QStringView text) const;
    // Stores a number the reader made (a position) in a record.
    virtual void setAttribute(const PropertyDescription &property, TMXModelObject *record, qint64 number) const;

private:
    friend struct TMXReaderCallbacks;
    struct Private;
    std::unique_ptr<Private> d;
};
