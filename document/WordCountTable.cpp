/*
 * Keeps each unit's word and character counts and the running totals of the file and the displayed
 * units, which setCounts moves by the difference whenever a unit's counts change.
 */
#include "WordCountTable_p.h"

#include <text/TextMunger.h>

WordCounts WordCountTable::countTexts(const UnitTexts &unit, const TextBatch &batch)
{
    WordCounts counts;
    for (qsizetype i = 0; i < unit.textCount; ++i) {
        const QStringView text = batch.at(unit.firstText + i);
        const qint64 words = TextMunger::runningWordCount(text);
        counts.words += words;
        counts.characters += text.size();
        // Source and target are positions within the unit's own texts, not the batch; -1 equals no
        // position.
        if (i == unit.source)
            counts.sourceWords = words;
        if (i == unit.target)
            counts.targetWords = words;
    }
    return counts;
}

void WordCountTable::clear()
{
    m_units.clear();
    m_file = {};
    m_displayed = {};
    m_showsAll = true;
}

void WordCountTable::count(const UnitTexts &unit, const TextBatch &batch)
{
    if (unit.gone) {
        // Looked up without inserting, so a gone unit that was never counted gets no entry.
        const auto found = m_units.find(unit.unit);
        if (found != m_units.end())
            setCounts(*found, {});
        return;
    }
    setCounts(m_units[unit.unit], countTexts(unit, batch));
}

void WordCountTable::setCounts(Entry &entry, const WordCounts &counts)
{
    // A unit going from 10 words to 7 takes a file total of 100 to 97.
    const WordCounts before = entry.counts();
    entry.sourceWords = qint32(counts.sourceWords);
    entry.targetWords = qint32(counts.targetWords);
    entry.words = qint32(counts.words);
    entry.characters = qint32(counts.characters);
    m_file -= before;
    m_file += counts;
    if (entry.displayed) {
        m_displayed -= before;
        m_displayed += counts;
    }
}

void WordCountTable::showOnly(const QList<void *> &units)
{
    for (Entry &entry : m_units)
        entry.displayed = false;
    m_displayed = {};
    for (const void *unit : units) {
        Entry &entry = m_units[unit];
        // A unit listed twice is added once.
        if (entry.displayed)
            continue;
        entry.displayed = true;
        m_displayed += entry.counts();
    }
    m_showsAll = false;
}

void WordCountTable::showAll()
{
    m_showsAll = true;
}
