#pragma once

#include <store/TMXSegmentMarkup.h>
#include <store/store_export.h>

#include <QList>
#include <QString>
#include <QStringView>

/*
 * A segment's text together with which runs of it are the tags of inline elements: the form
 * in which code that works with tags (tag tokens in an editor, text operations that work
 * between tags) reads a variant's segment and sets it, so that text stays text and elements
 * stay elements.
 *
 * The tags are known, or, for text that was set without them, not known: then they are
 * guessed from the text when asked (TMXSegmentMarkup::guessedTags). Read a segment with
 * `TMXModelObject_TUV::segText()`, walk its `pieces()`, build a new one with the append
 * functions and set it with `TMXModelObject_TUV::setSegText()`.
 *
 *     const TMXSegmentText segment = tuv->segText(); // the pieces look into it
 *     TMXSegmentText out;
 *     for (const TMXSegmentText::Piece &piece : segment.pieces())
 *         piece.isTag ? out.appendTag(piece.text) : out.appendText(piece.text.toString().toUpper());
 *     tuv->setSegText(out);
 */
class TARVEL_STORE_EXPORT TMXSegmentText
{
public:
    using Tag = TMXSegmentMarkup::Tag;
    struct Piece
    {
        QStringView text; // valid while the segment text it comes from lives unchanged
        bool isTag;
    };

    // An empty text, none of it a tag.
    TMXSegmentText() = default;
    // Text with known tags; tags that are out of order, overlap, leave the text or do not run
    // from a "<" to a ">" are dropped.
    TMXSegmentText(QString text, const QList<Tag> &tags);
    // Text whose tags are not known.
    static TMXSegmentText withUnknownTags(QString text);
    // Text from outside, such as the clipboard or a tag being edited: the inline elements in it
    // (TMXSegmentMarkup::guessedTags) are tags, and so is, in the text outside their markup,
    // every span from a "<" to the first ">" after it, which a writer writes as escaped text
    // when it is no element. Nothing that reads as markup is left as text.
    static TMXSegmentText fromMarkup(QString text);

    const QString &text() const { return m_text; }
    bool tagsKnown() const { return m_tagsKnown; }
    // The known tags, or the guessed ones.
    QList<Tag> tags() const;
    // The text in runs of text and of single tags, in order.
    QList<Piece> pieces() const;
    // The text in runs of text and of markup (TMXSegmentMarkup::markupRuns), in order: how an
    // editor shows it, one token per run of markup.
    QList<Piece> tokenPieces() const;

    // Building a segment piece by piece. The tags of a segment whose tags are not known are
    // fixed (as guessed) by the first of these, and are known from then on.
    TMXSegmentText &appendText(QStringView text);
    // Appends `tag` as a tag; text that does not run from a "<" to a ">" is appended as text.
    TMXSegmentText &appendTag(QStringView tag);
    TMXSegmentText &append(const TMXSegmentText &other);
    // The part from `position`, of `length`, with the tags (guessed ones when not known) that
    // lie wholly inside it.
    TMXSegmentText sliced(qsizetype position, qsizetype length) const;

    // `text` in place of this text, with the tags that still stand in it where they are now
    // (TMXSegmentMarkup::keptTags): what setting a known segment's text without tags gives.
    // Tags that were not known stay not known.
    TMXSegmentText edited(QString text) const;

    friend bool operator==(const TMXSegmentText &, const TMXSegmentText &) = default;

private:
    void fixTags();

    QString m_text;
    QList<Tag> m_tags; // known ones only
    bool m_tagsKnown = true;
};
