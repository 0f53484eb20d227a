/*
 * Keeps a text and its format runs in step while formats are merged in and characters replaced.
 * Merging cuts the runs at both ends of the range, so that the format goes onto whole runs;
 * replacing builds a new run list from what lies before and after the replaced stretch. Both end
 * by joining equal neighbours, which the cuts and the inserted run can leave behind.
 */
#include "StyledString.h"

#include <algorithm>

StyledString::StyledString(const QString &text, const QTextCharFormat &format)
    : m_text(text)
{
    if (!m_text.isEmpty())
        m_runs.append({0, int(m_text.size()), format});
}

QTextCharFormat StyledString::formatAt(qsizetype position) const
{
    for (const QTextLayout::FormatRange &run : m_runs) {
        if (position >= run.start && position < run.start + run.length)
            return run.format;
    }
    return {};
}

// At the end of the text no run begins, and the number of runs comes back, which serves callers as
// an exclusive end index.
qsizetype StyledString::splitAt(qsizetype position)
{
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        QTextLayout::FormatRange &run = m_runs[i];
        if (run.start == position)
            return i;
        if (position > run.start && position < run.start + run.length) {
            // The tail is built and the run shortened before the insertion, which may move the
            // list's storage and leave `run` dangling.
            QTextLayout::FormatRange tail{int(position), int(run.start + run.length - position), run.format};
            run.length = int(position - run.start);
            m_runs.insert(i + 1, tail);
            return i + 1;
        }
    }
    return m_runs.size();
}

void StyledString::coalesce()
{
    QList<QTextLayout::FormatRange> merged;
    merged.reserve(m_runs.size());
    for (const QTextLayout::FormatRange &run : std::as_const(m_runs)) {
        if (run.length <= 0)
            continue;
        // Adding the lengths is enough because the runs lie end to end: the merged run keeps its
        // start.
        if (!merged.isEmpty() && merged.last().format == run.format)
            merged.last().length += run.length;
        else
            merged.append(run);
    }
    m_runs = std::move(merged);
}

void StyledString::mergeFormat(TextRange range, const QTextCharFormat &format)
{
    if (!range.isFound() || range.location < 0 || range.length <= 0)
        return;
    const qsizetype start = std::min(range.location, m_text.size());
    const qsizetype end = std::min(range.end(), m_text.size());
    if (start >= end)
        return;
    // The start is cut first, since a cut shifts the index of every run after it. With one run of
    // 10 and the range 2 to 5, `first` is 1 and `last` is 2, so only the middle run changes.
    const qsizetype first = splitAt(start);
    const qsizetype last = splitAt(end);
    for (qsizetype i = first; i < last; ++i)
        m_runs[i].format.merge(format);
    coalesce();
}

void StyledString::replaceCharacters(TextRange range, const QString &with)
{
    if (!range.isFound() || range.location < 0 || range.location > m_text.size())
        return;
    const qsizetype start = range.location;
    const qsizetype end = std::min(range.end(), m_text.size());
    // An insertion at 5 takes the format at 4. At 0 nothing stands before it, so the format at 0
    // serves, which is empty for an empty text.
    const QTextCharFormat format = formatAt(start < end || start == 0 ? start : start - 1);
    const qsizetype delta = with.size() - (end - start);

    QList<QTextLayout::FormatRange> runs;
    for (const QTextLayout::FormatRange &run : std::as_const(m_runs)) {
        const qsizetype runEnd = run.start + run.length;
        if (run.start < start)
            runs.append({run.start, int(std::min(runEnd, start) - run.start), run.format});
    }
    if (!with.isEmpty())
        runs.append({int(start), int(with.size()), format});
    for (const QTextLayout::FormatRange &run : std::as_const(m_runs)) {
        const qsizetype runEnd = run.start + run.length;
        if (runEnd > end) {
            // A run that spans the replaced stretch leaves a piece on each side. With one run of
            // 10 and 2 to 5 replaced by five characters, `delta` is 2 and the pieces are 0 to 2, 2
            // to 7 and 7 to 12.
            const qsizetype from = std::max<qsizetype>(run.start, end);
            runs.append({int(from + delta), int(runEnd - from), run.format});
        }
    }
    m_text.replace(start, end - start, with);
    m_runs = std::move(runs);
    coalesce();
}
