#pragma once

#include <widgets/widgets_export.h>

#include <lookup/StyledString.h>

#include <store/TMXSegmentText.h>

#include <foundation/TextRange.h>

#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <optional>

class QTextCursor;
class QTextDocument;

/*
 * Segment text shown with its markup as tokens. In a text document every run of markup
 * (TMXSegmentText::tokenPieces) is one object character (U+FFFC) whose format holds the run's
 * markup and its tags; the rest is the text itself, line breaks kept exactly as they were, so
 * reading a document back gives the segment it was made of. In a table's cell, where nothing
 * is laid out as an object, a token is its label set apart by a format (`isTokenFormat`).
 */
class TARVEL_WIDGETS_EXPORT SegmentTokens final
{
public:
    SegmentTokens() = delete;

    static constexpr int TokenObjectType = QTextFormat::UserObject + 1;
    enum Property {
        MarkupProperty = QTextFormat::UserProperty + 100, // the run's text
        MarkupTagsProperty,                              // its tags: start, length, ...
        LineBreakProperty,                               // a block's: the break that began it
        TokenNumberProperty,                             // a cell's token: its place among them
    };
    static constexpr int LabelLength = 7;

    // The first characters of the markup, «…» after them when there are more.
    static QString tagLabel(const QString &markup);
    // The font of the editor's text: the system font at the "editorFontSize" setting.
    static QFont editorFont();

    // The document holds the segment alone, tokens drawn by the token painter; no undo history.
    static void setSegment(QTextDocument *document, const TMXSegmentText &segment, const QFont &font);
    // Inserts the segment at the cursor, its text in the cursor's character format.
    static void insertSegment(QTextCursor &cursor, const TMXSegmentText &segment);
    // The segment the whole document, or the part from `from` to `to`, shows.
    static TMXSegmentText segment(const QTextDocument *document);
    static TMXSegmentText segment(const QTextDocument *document, int from, int to);

    // The format of one token for `markup`, its text otherwise in `base`.
    static QTextCharFormat tokenFormat(const TMXSegmentText &markup, const QTextCharFormat &base = {});
    // The markup of a token's format; none for any other format.
    static std::optional<TMXSegmentText> markupOf(const QTextCharFormat &format);
    // The document's token at `position`, none when the character there is no token.
    static std::optional<TMXSegmentText> tokenAt(const QTextDocument *document, int position);
    // Gives the token at `position` other markup; nothing changes when it is no token.
    static bool replaceToken(QTextDocument *document, int position, const TMXSegmentText &markup);

    // A cell's text with the markup it holds (tags guessed, as nothing else says) as labels: one
    // format-marked run per token, what `isTokenFormat` finds; the rest in `base`.
    static StyledString cellString(const QString &text, const QTextCharFormat &base);
    // The text a cell shows for `text`: what `cellString` gives, without formats.
    static QString cellText(const QString &text);
    // The range of the cell's text that shows a range of `text`: a range that starts or ends
    // inside markup takes in the markup's whole token.
    static TextRange cellRange(const QString &text, TextRange range);
    static bool isTokenFormat(const QTextCharFormat &format);
    // The ranges of the segment's document (`setSegment`) that show ranges of its text: a run of
    // markup is one token there and a CR LF one break; a range that touches a token takes it in.
    static QList<TextRange> documentRanges(const TMXSegmentText &segment, const QList<TextRange> &ranges);
    // The runs of `s` that are tokens, in order.
    static QList<TextRange> tokenRanges(const StyledString &s);
    // `marked` (made from `cell` by marks that keep one format under the text, and perhaps a
    // front cut to one character) with the token formats of `cell` again.
    static StyledString withTokensOf(const StyledString &cell, StyledString marked);
};
