/*
 * Turns segment text with markup into what a text document or a table cell shows, and maps
 * positions between the two forms. For a document, setSegment() empties it and hands the segment
 * to insertSegment(), which makes each run of markup one object character and each line break a
 * new block; segment() walks blocks and fragments to rebuild the text. What the characters cannot
 * hold travels in format properties, written by tokenFormat() and read by markupOf(). For a cell,
 * the positions in cellString(), cellText() and cellRange() agree because all three size their
 * tokens with shownToken().
 */
#include "SegmentTokens.h"

#include "SegmentTokenPainter.h"

#include <foundation/Settings.h>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {

const QLatin1String kEditorFontSize("editorFontSize"); // points; 0, the factory value: the desktop's size
constexpr double kSmallestFontSize = 6;
constexpr QChar kObjectReplacement(0xFFFC);
constexpr QChar kNoBreakSpace(0x00A0);

bool isBlockBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// Flattens the tags into pairs for one format property: tags at 0 and 3 with lengths 3 and 4
// become 0, 3, 3, 4. markupOf() reads them back in the same order.
QList<int> tagNumbers(const TMXSegmentText &markup)
{
    QList<int> numbers;
    for (const TMXSegmentText::Tag &tag : markup.tags())
        numbers << int(tag.start) << int(tag.length);
    return numbers;
}

// Text pieces go in as runs between the breaks; each break begins a block that remembers it.
void insertText(QTextCursor &cursor, QStringView text, const QTextCharFormat &format)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBlockBreak(text[i]))
            continue;
        cursor.insertText(text.sliced(at, i - at).toString(), format);
        // CR LF must become one block, as documentRanges() counts it as one position. In "a\r\nb"
        // the break at 1 has length 2, so `at` moves to 3, where "b" begins.
        const qsizetype breakLength = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        QTextBlockFormat block = cursor.blockFormat();
        block.setProperty(SegmentTokens::LineBreakProperty, text.sliced(i, breakLength).toString());
        cursor.insertBlock(block, format);
        i += breakLength - 1;
        at = i + 1;
    }
    if (at < text.size())
        cursor.insertText(text.sliced(at).toString(), format);
}

// A block whose format lacks the property reads as a plain line feed.
QString lineBreakOf(const QTextBlock &block)
{
    const QVariant value = block.blockFormat().property(SegmentTokens::LineBreakProperty);
    return value.isValid() ? value.toString() : QStringLiteral("\n");
}

// The pieces of a cell's text, as shown and as they are.
struct CellPiece
{
    QStringView text;
    bool isToken;
    qsizetype at; // in the text
    qsizetype shownAt;
    qsizetype shownLength;
};

// The no-break spaces count in the shown length: "<b>" takes 5 characters.
QString shownToken(QStringView markup)
{
    return kNoBreakSpace + SegmentTokens::tagLabel(markup.toString()) + kNoBreakSpace;
}

// Offsets are pointer differences, so the pieces of `segment` must view the same buffer as `text`.
// They must also come in text order, since the shown lengths are added up on the way.
QList<CellPiece> cellPieces(const QString &text, const TMXSegmentText &segment)
{
    QList<CellPiece> pieces;
    qsizetype shownAt = 0;
    for (const TMXSegmentText::Piece &piece : segment.tokenPieces()) {
        const qsizetype shownLength = piece.isTag ? shownToken(piece.text).size() : piece.text.size();
        pieces.append({piece.text, piece.isTag, piece.text.data() - text.constData(), shownAt, shownLength});
        shownAt += shownLength;
    }
    return pieces;
}

// Maps a position in the text to one in the shown text. Inside a token, a start goes to the
// token's front and an end to its back. If "<b>" is a tag in "ab<b>cd", the pieces are shown at 0,
// 2 and 7, so position 3 gives 2 as a start and 7 as an end. A position past the last piece gives
// the whole shown length.
qsizetype cellPosition(const QList<CellPiece> &pieces, qsizetype position, bool isEnd)
{
    qsizetype shown = 0;
    for (const CellPiece &piece : pieces) {
        const qsizetype end = piece.at + piece.text.size();
        // At a border an end belongs to the piece before it and a start to the piece after it, so
        // a range that stops right before a token does not take it in.
        if (position < end || (isEnd && position == end)) {
            if (piece.isToken)
                return piece.shownAt + (isEnd ? piece.shownLength : 0);
            return piece.shownAt + (position - piece.at);
        }
        shown = piece.shownAt + piece.shownLength;
    }
    return shown;
}

} // namespace

// Markup of 9 characters such as "<bpt i=1>" becomes its first 7 and an ellipsis. Control
// characters and separators are then replaced one for one by spaces, which keeps the label on one
// line without changing its length.
QString SegmentTokens::tagLabel(const QString &markup)
{
    QString label = markup.size() <= LabelLength ? markup : markup.first(LabelLength) + QChar(0x2026);
    for (QChar &c : label) {
        if (c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph || c < u' ')
            c = u' ';
    }
    return label;
}

QFont SegmentTokens::editorFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const double size = Settings::shared().doubleValue(kEditorFontSize);
    // Zero or less keeps the system font's own size; a positive size below 6, such as 4, is raised
    // to 6.
    if (size > 0)
        font.setPointSizeF(std::max(size, kSmallestFontSize));
    return font;
}

void SegmentTokens::setSegment(QTextDocument *document, const TMXSegmentText &segment, const QFont &font)
{
    SegmentTokenPainter::installOn(document);
    const bool undo = document->isUndoRedoEnabled();
    // Switching undo off drops the history and keeps the filling out of it; the former setting
    // comes back at the end.
    document->setUndoRedoEnabled(false);
    document->clear();
    document->setDefaultFont(font);
    QTextCursor cursor(document);
    QTextCharFormat format;
    format.setFont(font);
    cursor.setCharFormat(format);
    cursor.beginEditBlock();
    insertSegment(cursor, segment);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
}

void SegmentTokens::insertSegment(QTextCursor &cursor, const TMXSegmentText &segment)
{
    // The cursor may stand right behind a token and have its format. Without the clearing below,
    // segment() would read the plain text back as markup.
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(MarkupProperty);
    format.clearProperty(MarkupTagsProperty);
    format.setObjectType(QTextFormat::NoObject);
    format.setToolTip(QString());
    for (const TMXSegmentText::Piece &piece : segment.tokenPieces()) {
        if (!piece.isTag) {
            insertText(cursor, piece.text, format);
            continue;
        }
        // The piece views the segment's own text, so the pointer difference is its offset there.
        const qsizetype start = piece.text.data() - segment.text().constData();
        cursor.insertText(QString(kObjectReplacement), tokenFormat(segment.sliced(start, piece.text.size()), format));
    }
}

// Builds a table from text index to document position, then looks up the first and last character
// of each range. If "<x/>" is a tag in "a\r\nb<x/>c", the table is 0, 1, 1, 2, 3, 3, 3, 3, 4, and
// the range of length 1 at 5 becomes the whole token at 3. Empty ranges and those reaching outside
// the text are left out, so the result can be shorter than `ranges`.
QList<TextRange> SegmentTokens::documentRanges(const TMXSegmentText &segment, const QList<TextRange> &ranges)
{
    const QString &text = segment.text();
    std::vector<int> positionOf(size_t(text.size()), 0);
    int position = 0;
    for (const TMXSegmentText::Piece &piece : segment.tokenPieces()) {
        const qsizetype start = piece.text.data() - text.constData();
        for (qsizetype i = 0; i < piece.text.size(); ++i) {
            positionOf[size_t(start + i)] = position;
            const bool crBeforeLf = piece.text[i] == u'\r' && i + 1 < piece.text.size() && piece.text[i + 1] == u'\n';
            // The CR of a CR LF does not advance, so both characters share the position of one
            // block break.
            position += !piece.isTag && !crBeforeLf;
        }
        position += piece.isTag;
    }
    QList<TextRange> shown;
    for (const TextRange &range : ranges) {
        if (range.length <= 0 || range.location < 0 || range.location + range.length > text.size())
            continue;
        const int from = positionOf[size_t(range.location)];
        const int to = positionOf[size_t(range.location + range.length - 1)] + 1;
        shown.append({from, to - from});
    }
    return shown;
}

TMXSegmentText SegmentTokens::segment(const QTextDocument *document)
{
    // characterCount() includes the separator that closes the last block, which is no part of the
    // segment.
    return segment(document, 0, document->characterCount() - 1);
}

// Clips fragments to the range, whose end is exclusive. A break is added when its separator lies
// in the range, and its text comes from the block after it, the one that remembers it.
TMXSegmentText SegmentTokens::segment(const QTextDocument *document, int from, int to)
{
    TMXSegmentText out;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start >= end)
                continue;
            const std::optional<TMXSegmentText> markup = markupOf(fragment.charFormat());
            if (!markup) {
                out.appendText(QStringView(fragment.text()).sliced(start - fragment.position(), end - start));
                continue;
            }
            // Qt joins neighbours of equal format, so two identical tokens side by side arrive as
            // one fragment of length 2.
            for (int i = start; i < end; ++i)
                out.append(*markup); // one token per character of the fragment
        }
        const int separator = block.position() + block.length() - 1; // the break after the block
        if (separator >= from && separator < to && block.next().isValid())
            out.appendText(lineBreakOf(block.next()));
    }
    return out;
}

QTextCharFormat SegmentTokens::tokenFormat(const TMXSegmentText &markup, const QTextCharFormat &base)
{
    QTextCharFormat format = base;
    // The object type makes the layout leave the character to an object handler, and markupOf()
    // requires it.
    format.setObjectType(TokenObjectType);
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    format.setProperty(MarkupProperty, markup.text());
    format.setProperty(MarkupTagsProperty, QVariant::fromValue(tagNumbers(markup)));
    format.setToolTip(markup.text());
    return format;
}

// A cell's token has MarkupProperty but not the object type, so it gives none here although
// isTokenFormat() accepts it.
std::optional<TMXSegmentText> SegmentTokens::markupOf(const QTextCharFormat &format)
{
    if (format.objectType() != TokenObjectType || !format.hasProperty(MarkupProperty))
        return std::nullopt;
    const QList<int> numbers = format.property(MarkupTagsProperty).value<QList<int>>();
    QList<TMXSegmentText::Tag> tags;
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        tags.append({uint32_t(numbers[i]), uint32_t(numbers[i + 1])});
    return TMXSegmentText(format.stringProperty(MarkupProperty), tags);
}

// The character check spares most positions the walk through the fragments. A U+FFFC in ordinary
// text passes it and is turned down by markupOf().
std::optional<TMXSegmentText> SegmentTokens::tokenAt(const QTextDocument *document, int position)
{
    if (position < 0 || position >= document->characterCount() - 1 || document->characterAt(position) != kObjectReplacement)
        return std::nullopt;
    const QTextBlock block = document->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return markupOf(fragment.charFormat());
    }
    return std::nullopt;
}

bool SegmentTokens::replaceToken(QTextDocument *document, int position, const TMXSegmentText &markup)
{
    if (!tokenAt(document, position))
        return false;
    QTextCursor cursor(document);
    // A cursor's character format is that of the character before it, so the cursor goes behind
    // the token to read the token's own. With the token properties taken off, its font and the
    // rest serve for the new content.
    cursor.setPosition(position + 1);
    QTextCharFormat text = cursor.charFormat();
    text.setObjectType(QTextFormat::NoObject);
    text.clearProperty(MarkupProperty);
    text.clearProperty(MarkupTagsProperty);
    text.setToolTip(QString());
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    // Removal and insertion make one undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Once the token is gone the cursor would take its format from its new neighbour; this sets
    // the one insertSegment() starts from.
    cursor.setCharFormat(text);
    insertSegment(cursor, markup);
    cursor.endEditBlock();
    return true;
}

StyledString SegmentTokens::cellString(const QString &text, const QTextCharFormat &base)
{
    const TMXSegmentText segment = TMXSegmentText::withUnknownTags(text);
    StyledString shown(cellText(text), base);
    // Without a "<", cellText() returns the text unchanged and there is no token to mark.
    if (shown.length() == text.size() && !text.contains(u'<'))
        return shown;
    int number = 0;
    for (const CellPiece &piece : cellPieces(text, segment)) {
        if (!piece.isToken)
            continue;
        QTextCharFormat token;
        token.setProperty(MarkupProperty, piece.text.toString());
        token.setProperty(TokenNumberProperty, number++); // neighbouring tokens stay apart
        shown.mergeFormat({piece.shownAt, piece.shownLength}, token);
    }
    return shown;
}

QString SegmentTokens::cellText(const QString &text)
{
    if (!text.contains(u'<'))
        return text;
    QString shown;
    for (const TMXSegmentText::Piece &piece : TMXSegmentText::withUnknownTags(text).tokenPieces())
        shown += piece.isTag ? shownToken(piece.text) : piece.text.toString();
    return shown;
}

// If "<b>" is a tag in "ab<b>cd", location 3 with length 3 becomes location 2 with length 6: the 5
// characters of the token and the "c". An empty range stays empty, moved to the token's front when
// it lies inside one.
TextRange SegmentTokens::cellRange(const QString &text, TextRange range)
{
    if (!range.isFound() || !text.contains(u'<'))
        return range;
    const TMXSegmentText segment = TMXSegmentText::withUnknownTags(text);
    const QList<CellPiece> pieces = cellPieces(text, segment);
    const qsizetype start = cellPosition(pieces, range.location, false);
    if (range.length <= 0)
        return {start, 0};
    return {start, cellPosition(pieces, range.end(), true) - start};
}

bool SegmentTokens::isTokenFormat(const QTextCharFormat &format)
{
    return format.hasProperty(MarkupProperty);
}

QList<TextRange> SegmentTokens::tokenRanges(const StyledString &s)
{
    QList<TextRange> ranges;
    for (const QTextLayout::FormatRange &run : s.formats()) {
        if (!isTokenFormat(run.format))
            continue;
        // Runs of 2 at 4 and 3 at 6 with the same token number give one range of 5 at 4; with
        // different numbers they stay two tokens.
        if (!ranges.isEmpty() && ranges.last().end() == run.start
            && s.formatAt(ranges.last().location).property(TokenNumberProperty) == run.format.property(TokenNumberProperty))
            ranges.last().length += run.length; // one token split by a highlight
        else
            ranges.append({run.start, run.length});
    }
    return ranges;
}

// The difference in length is how far the kept text moved. If the first 6 of 20 characters gave
// way to one, `marked` has 15 and `cut` is 5: a token at 8 is now at 3, while one that began at 5
// or before is skipped, as its front is gone. Formats are merged, so properties of `marked` that a
// token's run does not set survive.
StyledString SegmentTokens::withTokensOf(const StyledString &cell, StyledString marked)
{
    const qsizetype cut = cell.length() - marked.length(); // the front that gave way to one character
    const qsizetype kept = cut > 0 ? 1 : 0;
    for (const TextRange &token : tokenRanges(cell)) {
        const qsizetype location = token.location - cut;
        if (location < kept)
            continue;
        for (const QTextLayout::FormatRange &run : cell.formats()) {
            if (run.start >= token.location && run.start < token.end())
                marked.mergeFormat({run.start - cut, run.length}, run.format);
        }
    }
    return marked;
}
