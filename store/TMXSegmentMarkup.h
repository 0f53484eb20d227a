#pragma once

#include <store/store_export.h>

#include <foundation/TextRange.h>

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

class TMXXmlOutput;

/*
 * The inline elements of a segment. The reader keeps the elements inside a `seg` as tag text
 * in the segment («Click <bpt i="1"><b></bpt>here»: start tag, native code, end tag), in a
 * form of its own: the name, one space, the attributes as name="value" one space apart
 * («<ph x="1">», «<ph >»), values as the file means them. Escaped text can read as the very
 * same characters («&lt;hi x="1"&gt;» in memories of software strings), so the reader also
 * records which runs of the text are tags, and the writer writes exactly those as elements.
 *
 * Text whose tags are not known (set without them, such as a new variant or pasted text) has
 * its tags guessed: the TMX inline elements in the reader's form that pair up, see
 * `guessedTags`. Writing and guessing take time linear in the length of the text, and nothing
 * recurses however deep elements nest.
 */
namespace TMXSegmentMarkup {

// A run of a segment's text that is one tag of an inline element: a start tag in the
// reader's form, an end tag («</bpt>»), or an empty-element tag («<ph x="1"/>», which reads
// back as «<ph x="1"></ph>»).
struct Tag
{
    uint32_t start;
    uint32_t length;

    uint32_t end() const { return start + length; }
    friend bool operator==(const Tag &, const Tag &) = default;
};

// Whether `tags` can be the tags of `text`: in order, apart, inside it, each from a "<" to a ">".
TARVEL_STORE_EXPORT bool fitsText(QStringView text, std::span<const Tag> tags);
// `tags` without those that do not fit the text (see `fitsText`).
TARVEL_STORE_EXPORT QList<Tag> fittingTags(QStringView text, std::span<const Tag> tags);

// The tags of text whose tags are not known. A candidate is a tag of a TMX inline element
// (bpt, ept, it, ph, hi, ut, sub) in the reader's form. Same-name start and end tags pair like
// brackets; the content of bpt, ept, it, ph and ut is native code, text up to the first end
// tag of the element's name apart from sub elements in it; a start tag is an element when its
// end tag lies inside the same enclosing element. Empty-element tags stand alone. Whatever
// does not pair up that way («a < b», an unpaired tag, escaped HTML) is text.
TARVEL_STORE_EXPORT QList<Tag> guessedTags(QStringView text);

// The tags of `oldText` that still stand in `newText`, where they are now: what an edit leaves
// of them. Tags before and after the edited part (what the two texts have in common at their
// start and end) stay where they were; those in the edited part stay when their tag text is
// found again in the new part, in order. The rest of the new text, tag-like or not, is text.
TARVEL_STORE_EXPORT QList<Tag> keptTags(QStringView oldText, std::span<const Tag> oldTags, QStringView newText);

// What a reader of the segment reads: the text without its tags and without the native codes
// that bpt, ept, it, ph and ut elements hold (their sub elements with them). Nothing takes the
// place of what goes, so a phrase reads on across a tag as it is shown. Words and searching
// look at this text.
TARVEL_STORE_EXPORT QString textWithoutMarkup(QStringView text, std::span<const Tag> tags);

// The runs of a segment's markup, in order, each of which shows as one token: a tag, or a start
// tag of bpt, ept, it, ph or ut with the native code it holds up to the end tag that closes it.
// The rest of the text is what `textWithoutMarkup` keeps. Native code left open runs to the end.
TARVEL_STORE_EXPORT QList<Tag> markupRuns(QStringView text, std::span<const Tag> tags);

// Every span of `text` from a "<" to the first ">" after it; a "<" without one is text. How
// markup is told in text from outside (the clipboard), where nothing says what is a tag.
TARVEL_STORE_EXPORT QList<Tag> bracketedSpans(QStringView text);

// A segment's text without its markup (`textWithoutMarkup`), with where its characters stand in
// the segment, so that what is found in it can be shown in the segment.
class TARVEL_STORE_EXPORT MarkupFreeText
{
public:
    MarkupFreeText(QStringView text, std::span<const Tag> tags);
    // The tags guessed from the text (`guessedTags`): for a text alone, such as a table's cell.
    explicit MarkupFreeText(QStringView text);

    const QString &text() const { return m_text; }
    // The part of the segment from the first character of `range` to its last, with the markup
    // between them; an empty range stands before the character it precedes. Not found stays so.
    TextRange segmentRange(TextRange range) const;

private:
    qsizetype segmentPosition(qsizetype position, bool isEnd) const;

    struct Piece
    {
        qsizetype at; // in the text without markup
        qsizetype inSegment;
    };
    QString m_text;
    QList<Piece> m_pieces; // the kept runs, in order
    qsizetype m_segmentLength = 0;
};

// Writes a segment as the content of a `seg` element: each tag of `tags` as an element when
// it is a well-formed tag in the reader's form and pairs with one of the same name in order
// (an end tag closes the innermost open element of its name; what it skips, and start tags
// left open, are text); everything else as text, escaped.
TARVEL_STORE_EXPORT void writeSegmentContent(TMXXmlOutput &writer, QStringView text, std::span<const Tag> tags);
// The same with the tags guessed from the text (`guessedTags`).
TARVEL_STORE_EXPORT void writeGuessedSegmentContent(TMXXmlOutput &writer, QStringView text);

} // namespace TMXSegmentMarkup
