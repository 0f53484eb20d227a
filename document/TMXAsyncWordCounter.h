#pragma once

#include <document/WordCounts.h>
#include <document/document_export.h>

#include <QObject>

#include <memory>

class RecordListController;
class TMXDocument;

/*
 * The words and characters of a document's units, counted on a thread of its own and kept
 * current: for the whole file, and for the displayed units (those a unit list arranges, or all
 * units while no list is given).
 *
 * Words are running words: every word of a variant's text without its inline markup counts,
 * repeated ones too, as the text layer splits words; characters are UTF-16 code units of the
 * same text. Source and target words are those of the variants in the document's source and
 * target languages.
 *
 * The thread never reads a record: the main thread copies the texts a slice at a time, few
 * milliseconds each, and the thread hands the totals back at most once every 50 ms. A read of
 * the file, a revert or a change of the languages counts everything anew (a new run, whose
 * totals start at 0); an edit counts only the units it changed again, and the totals move by
 * the difference. Deleting the counter, or its document (whose child it is), stops the count;
 * nothing of it arrives afterwards. Main thread only.
 */
class TARVEL_DOCUMENT_EXPORT TMXAsyncWordCounter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXAsyncWordCounter)
public:
    // A child of the document; it counts at once unless the document is being read.
    explicit TMXAsyncWordCounter(TMXDocument *document);
    ~TMXAsyncWordCounter() override;

    // The document's counter, made on first use.
    static TMXAsyncWordCounter *of(TMXDocument *document);

    WordCounts fileCounts() const;
    WordCounts displayedCounts() const;
    // Counts are on their way: the totals are still moving.
    bool isCounting() const;
    // Units whose texts were counted since the counter was made: every unit for a full count,
    // the changed ones after an edit.
    qint64 unitsCounted() const;

    // The list whose arranged units are the displayed ones; followed until it goes or another
    // is given. None: all units.
    void setDisplayedUnits(RecordListController *units);
    // Counts every unit anew.
    void recount();

    static constexpr int SliceMilliseconds = 3; // of copying texts on the main thread at a time

Q_SIGNALS:
    void countsChanged();
    void countingChanged(bool counting);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
