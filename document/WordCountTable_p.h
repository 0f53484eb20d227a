#pragma once

#include "WordCounts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// The texts of one unit as the counter's thread gets them: a run of the batch's texts, and
// which of them are the source- and target-language variants (-1: none). A unit that is gone
// has no texts and leaves the counts.
struct UnitTexts
{
    const void *unit = nullptr;
    qsizetype firstText = 0;
    qsizetype textCount = 0;
    qsizetype source = -1;
    qsizetype target = -1;
    bool gone = false;
};

// Copies taken on the main thread, so that the counting thread never reads a record: the texts
// one after the other in one string, so that a batch of thousands is one allocation rather
// than one per text, made on one thread and freed on the other.
struct TextBatch
{
    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    std::vector<UnitTexts> units;
    std::vector<Span> spans;
    QString text;

    void append(QStringView piece)
    {
        spans.push_back({text.size(), piece.size()});
        text.append(piece);
    }
    QStringView at(qsizetype i) const
    {
        const Span &span = spans[size_t(i)];
        return QStringView(text).sliced(span.start, span.length);
    }
};

/*
 * The counts of each unit and their totals, for the whole file and for the displayed units.
 * A unit counted again replaces its old counts, so the totals move by the difference; units
 * are opaque keys here and are never read. One thread at a time.
 */
class WordCountTable final
{
public:
    // Running words (every word, repeated ones too, by the text layer's word splitting) and
    // UTF-16 code units.
    static WordCounts countTexts(const UnitTexts &unit, const TextBatch &batch);

    void clear();
    void count(const UnitTexts &unit, const TextBatch &batch);
    // The displayed units are those of the list (units not counted yet count once they are),
    // or every unit.
    void showOnly(const QList<void *> &units);
    void showAll();

    const WordCounts &file() const { return m_file; }
    WordCounts displayed() const { return m_showsAll ? m_file : m_displayed; }

private:
    // Per unit in 32-bit fields: a million units are 16 MB of counts, not 32.
    struct Entry
    {
        qint32 sourceWords = 0;
        qint32 targetWords = 0;
        qint32 words = 0;
        qint32 characters = 0;
        bool displayed = false;

        WordCounts counts() const { return {sourceWords, targetWords, words, characters}; }
    };
    void setCounts(Entry &entry, const WordCounts &counts);

    QHash<const void *, Entry> m_units;
    WordCounts m_file;
    WordCounts m_displayed;
    bool m_showsAll = true;
};
