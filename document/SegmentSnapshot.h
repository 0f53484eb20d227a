#pragma once

#include <store/TMXSegmentMarkup.h>

#include <QString>

#include <vector>

class RecordStore;
class TMXModelObject_TUV;

/*
 * The segments of many variants as they were before a command changed them, kept in one block
 * rather than as one undo step per variant, and put back as one undo step: a command that
 * changes the text of millions of variants records one step, whose redo is one step too.
 * Main thread.
 */
class SegmentSnapshot
{
public:
    // Before the variant's segment changes; a variant is added once per command.
    void add(const TMXModelObject_TUV &tuv);
    bool isEmpty() const { return m_entries.empty(); }

    // One undo step for the store that puts the segments back; its redo puts back what they replaced.
    static void registerUndo(RecordStore &store, SegmentSnapshot snapshot);

private:
    struct Entry
    {
        TMXModelObject_TUV *tuv;
        qsizetype textStart;
        qsizetype textLength;
        qsizetype tagStart;
        qsizetype tagCount;
        bool tagsKnown;
    };

    // Sets every variant back, the last added first, recording no steps; gives what they held.
    SegmentSnapshot restore() const;

    QString m_texts;
    std::vector<TMXSegmentMarkup::Tag> m_tags;
    std::vector<Entry> m_entries;
};
