#pragma once

#include <store/store_export.h>

#include <QByteArrayView>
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
 * each file, each header, parse errors (the units read before the error are kept; no further
 * file is read) and the end, which follows an error too, to its owner, and asks the owner
 * after every unit whether to stop (a stop sends no end). A file whose language codes the
 * process cannot keep (too many distinct ones) is refused as an error. External entities are
 * never resolved (the first one of a file that is left out gets a warning), and entity
 * expansion that would blow up is refused as an error. So is a file that is not a regular
 * file, a document whose root is not `tmx`, an encoding expat cannot read, and a piece of a
 * file beyond the bounds below.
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
    // As `parse`, on the calling thread, with `bytes` read in place of the first file's
    // content (its path still names it in reports). On the main thread the hand-overs the
    // reader waits for run at once; the end reports, which it sends without waiting, run when
    // the event loop next does.
    void parseBytes(QByteArrayView bytes);
    bool isFinished() const;

    QString statusMessage() const; // any thread
    // Bytes of the files handed to the event parser so far in this run, over all its files.
    qint64 bytesRead() const; // any thread
    // Units put in the owner's store so far in this run, over all its files: what a count of
    // the store's units would add up, without walking them.
    qint64 unitsStored() const; // any thread
    QString filePath() const;
    int chunkSize() const;

    static constexpr qint64 LargeFileSize = 5'000'000; // bytes; larger files hand over 500 units at a time

    /*
     * A file's body is read in parts on several threads where it reads the same as on one: a
     * UTF-8 file without a DTD inside it, of at least two parts. The units reach the store in
     * file order and in the same hand-overs, with the same errors at the same places. A part
     * that does not read as content on its own (a comment or CDATA section across its start, an
     * entity its DTD outside the file would declare, an error in it) is read by the document's
     * own parser on the reader's thread, which hands back to the parts where it stands between
     * units again.
     */
    static constexpr qint64 DefaultPartSize = qint64(2) << 20; // bytes
    // The threads a new reader reads parts on: the cores (at most 16), or as set; 0 resets.
    static int defaultReadThreads();
    static void setDefaultReadThreads(int threads);
    // Before `start`: 1 reads every file on one thread.
    void setReadThreads(int threads);
    // Before `start`: how long a part is at least, in bytes.
    void setPartSize(qint64 bytes);

    /*
     * Bounds on single pieces of a file; a piece beyond them is refused as a parse error at
     * its line, and the units before it are kept.
     *
     * Texts: a segment's text (inline tags included), a note's or a prop's, and an attribute's
     * value, in bytes of UTF-8 as read (after entity expansion). The longest in real memories
     * are some ten thousand bytes (a paragraph unit); 4 MiB is hundreds of times that, while
     * a larger text is no translation but a fault or an attack, and costs every look-up that
     * reads it.
     *
     * Markup: one tag, comment, processing instruction or declaration, in bytes as in the file,
     * measured where each buffer of 1 MiB ends, so that a piece may pass the bound by less than
     * a buffer. Expat 2.5 scans an incomplete piece of markup again from its start with every
     * buffer it is given, so a piece n buffers long costs n times its length: bounding it keeps
     * reading linear. 8 MiB holds a tag with an attribute at the text bound (in UTF-8; in
     * UTF-16 such a tag meets this bound first).
     */
    static constexpr qint64 MaxTextSize = qint64(4) << 20;
    static constexpr qint64 MaxMarkupSize = qint64(8) << 20;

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
