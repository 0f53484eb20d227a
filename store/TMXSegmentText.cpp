/*
 * Keeps a string beside a list of tag ranges, where each range counts UTF-16 units of that string.
 * Ranges handed in are checked against the text; text marked as unknown holds none, and readers
 * then go through tags(), which guesses anew on each call. The append functions first turn such a
 * guess into recorded ranges, since a guess made over the grown text could come out differently.
 * Slicing and editing build new objects and leave this one unchanged.
 */
#include "TMXSegmentText.h"

#include <algorithm>

// The check reads m_text, not the moved-from parameter, so m_text must stay declared before
// m_tags.
TMXSegmentText::TMXSegmentText(QString text, const QList<Tag> &tags)
    : m_text(std::move(text))
    , m_tags(TMXSegmentMarkup::fitsText(m_text, tags) ? tags : TMXSegmentMarkup::fittingTags(m_text, tags))
{
}

TMXSegmentText TMXSegmentText::withUnknownTags(QString text)
{
    TMXSegmentText segment;
    segment.m_text = std::move(text);
    segment.m_tagsKnown = false;
    return segment;
}

TMXSegmentText TMXSegmentText::fromMarkup(QString text)
{
    if (!text.contains(u'<'))
        return TMXSegmentText(std::move(text), {});
    const QList<Tag> elements = TMXSegmentMarkup::guessedTags(text);
    const QList<Tag> runs = TMXSegmentMarkup::markupRuns(text, elements);
    QList<Tag> tags;
    qsizetype element = 0;
    qsizetype at = 0;
    // Span offsets count from the start of the slice, so `at` is added: a span at 2 in a slice
    // that begins at 10 is recorded at 12.
    const auto addSpansBefore = [&](qsizetype end) {
        const QStringView between = QStringView(text).sliced(at, end - at);
        for (const Tag &span : TMXSegmentMarkup::bracketedSpans(between))
            tags.append({uint32_t(span.start + at), span.length});
    };
    for (const Tag &run : runs) {
        addSpansBefore(run.start);
        // One index serves all the runs because elements and runs are both walked in text order.
        while (element < elements.size() && elements[element].start < run.end())
            tags.append(elements[element++]);
        at = run.end();
    }
    addSpansBefore(text.size());
    return TMXSegmentText(std::move(text), tags);
}

QList<TMXSegmentText::Tag> TMXSegmentText::tags() const
{
    return m_tagsKnown ? m_tags : TMXSegmentMarkup::guessedTags(m_text);
}

// For "a<b/>c" with one tag at 1 of length 4 this gives "a", "<b/>" and "c"; adjacent tags get no
// empty text piece between them.
QList<TMXSegmentText::Piece> TMXSegmentText::pieces() const
{
    QList<Piece> pieces;
    const QStringView text(m_text);
    qsizetype at = 0;
    for (const Tag &tag : tags()) {
        if (tag.start > at)
            pieces.append({text.sliced(at, tag.start - at), false});
        pieces.append({text.sliced(tag.start, tag.length), true});
        at = tag.end();
    }
    if (at < text.size())
        pieces.append({text.sliced(at), false});
    return pieces;
}

QList<TMXSegmentText::Piece> TMXSegmentText::tokenPieces() const
{
    QList<Piece> pieces;
    const QStringView text(m_text);
    const QList<Tag> known = tags();
    qsizetype at = 0;
    for (const Tag &run : TMXSegmentMarkup::markupRuns(text, known)) {
        if (run.start > at)
            pieces.append({text.sliced(at, run.start - at), false});
        pieces.append({text.sliced(run.start, run.length), true});
        at = run.end();
    }
    if (at < text.size())
        pieces.append({text.sliced(at), false});
    return pieces;
}

void TMXSegmentText::fixTags()
{
    if (!m_tagsKnown) {
        m_tags = TMXSegmentMarkup::guessedTags(m_text);
        m_tagsKnown = true;
    }
}

TMXSegmentText &TMXSegmentText::appendText(QStringView text)
{
    fixTags();
    m_text += text;
    return *this;
}

TMXSegmentText &TMXSegmentText::appendTag(QStringView tag)
{
    fixTags();
    // The size test comes first because front() and back() need a non-empty view. The range is
    // recorded before the text grows, while m_text.size() is still the tag's start.
    if (tag.size() >= 2 && tag.front() == u'<' && tag.back() == u'>')
        m_tags.append({uint32_t(m_text.size()), uint32_t(tag.size())});
    m_text += tag;
    return *this;
}

TMXSegmentText &TMXSegmentText::append(const TMXSegmentText &other)
{
    fixTags();
    const uint32_t shift = uint32_t(m_text.size());
    for (const Tag &tag : other.tags())
        m_tags.append({tag.start + shift, tag.length});
    m_text += other.m_text;
    return *this;
}

TMXSegmentText TMXSegmentText::sliced(qsizetype position, qsizetype length) const
{
    // In a text of 10, position 8 with length 5 gives 8 to 10. A negative position becomes 0
    // without shortening the length.
    const qsizetype from = std::clamp<qsizetype>(position, 0, m_text.size());
    const qsizetype to = std::clamp<qsizetype>(from + std::max<qsizetype>(length, 0), from, m_text.size());
    QList<Tag> inside;
    for (const Tag &tag : tags()) {
        // A tag cut by either edge loses its range, and its remaining characters become plain
        // text.
        if (tag.start >= from && tag.end() <= to)
            inside.append({uint32_t(tag.start - from), tag.length});
    }
    return TMXSegmentText(m_text.sliced(from, to - from), inside);
}

TMXSegmentText TMXSegmentText::edited(QString text) const
{
    if (!m_tagsKnown)
        return withUnknownTags(std::move(text));
    // The comparison needs both texts, so it runs before `text` is moved away.
    const QList<Tag> kept = TMXSegmentMarkup::keptTags(m_text, m_tags, text);
    return TMXSegmentText(std::move(text), kept);
}
