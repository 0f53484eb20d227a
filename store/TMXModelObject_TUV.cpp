/*
 * Keeps a variant's segment text, with its tags when they are known, in the store's arena. The
 * text setters here end in storeSegment, which writes the text, its length and the two tag flags
 * together, and the readers rely on these agreeing. Primitive setters only store, while setSegText
 * also announces the change and registers its undo. On a fault these setters do nothing. Views
 * handed out point into the arena, so they must not be kept across a change of the text.
 */
#include "TMXModelObject_TUV.h"

#include "LanguageCodes_p.h"
#include "RecordArena_p.h"
#include "RecordStore.h"
#include "TMXModelObject_TU.h"

#include <QSet>

#include <cstring>

const QString &TMXModelObject_TUV::xml__lang() const
{
    return LanguageCodes::code(m_language);
}

bool TMXModelObject_TUV::setPrimitiveLanguage(QStringView code)
{
    return storeLanguage(*this, code);
}

void TMXModelObject_TUV::setPrimitiveSegValue(QStringView text)
{
    if (!isFault())
        storeSegValue(text);
}

void TMXModelObject_TUV::setPrimitiveSegText(QStringView text, std::span<const TMXSegmentMarkup::Tag> tags)
{
    if (!isFault())
        storeSegment(text, tags, true);
}

void TMXModelObject_TUV::setPrimitiveSegText(const TMXSegmentText &segment)
{
    if (!isFault())
        storeSegText(segment);
}

TMXSegmentText TMXModelObject_TUV::segText() const
{
    // Unknown tags are passed on as unknown rather than as an empty list, which would claim that
    // the text has no tags.
    if (!segTagsKnown())
        return TMXSegmentText::withUnknownTags(segValue());
    const std::span<const TMXSegmentMarkup::Tag> tags = recordedSegTags();
    return TMXSegmentText(segValue(), QList<TMXSegmentMarkup::Tag>(tags.begin(), tags.end()));
}

QStringView TMXModelObject_TUV::segViewWithoutMarkup(QString &scratch) const
{
    // Without a "<" the text is returned at once, and the tags are not looked at.
    const QStringView text = segView();
    if (!text.contains(u'<'))
        return text;
    if (segTagsKnown()) {
        const std::span<const TMXSegmentMarkup::Tag> tags = recordedSegTags();
        // Tags known to be none make each "<" plain text, so "a < b" stays whole; only unknown
        // tags are guessed.
        if (tags.empty())
            return text;
        scratch = TMXSegmentMarkup::textWithoutMarkup(text, tags);
    } else {
        scratch = TMXSegmentMarkup::textWithoutMarkup(text, TMXSegmentMarkup::guessedTags(text));
    }
    return scratch;
}

std::span<const TMXSegmentMarkup::Tag> TMXModelObject_TUV::recordedSegTags() const
{
    if (!hasFlag(SegHasTags) || !m_text)
        return {};
    // The count lies in the four bytes before the text and the tags end where it begins, so
    // stepping back by the count reaches the first tag.
    const auto *count = reinterpret_cast<const uint32_t *>(m_text) - 1;
    return {reinterpret_cast<const TMXSegmentMarkup::Tag *>(count) - *count, *count};
}

void TMXModelObject_TUV::setSegText(const TMXSegmentText &segment)
{
    if (isFault())
        return; // its store has let it go
    // The old segment is copied out before the store, which may reuse its room. Undo calls
    // setSegText again, which registers the opposite step, and so redo works too.
    const TMXSegmentText old = segText();
    announceWillChange(QStringLiteral("segValue"));
    storeSegText(segment);
    registerUndo([this, old] { setSegText(old); });
    announceDidChange(QStringLiteral("segValue"));
}

void TMXModelObject_TUV::storeSegText(const TMXSegmentText &segment)
{
    if (!segment.tagsKnown()) {
        storeSegment(segment.text(), {}, false);
        return;
    }
    const QList<TMXSegmentMarkup::Tag> tags = segment.tags();
    storeSegment(segment.text(), tags, true);
}

void TMXModelObject_TUV::storeSegValue(QStringView text)
{
    if (!segTagsKnown()) {
        storeSegment(text, {}, false);
        return;
    }
    // The kept tags are worked out from the old text and tags, so this must come before
    // storeSegment replaces them.
    const QList<TMXSegmentMarkup::Tag> kept = TMXSegmentMarkup::keptTags(segView(), recordedSegTags(), text);
    storeSegment(text, kept, true);
}

// Most segments have no tags and take room for their text alone. A segment with tags gets
// new room for tags and text: its old room may be too small for the tags, and an edit takes
// new room in the arena anyway when the text grows.
void TMXModelObject_TUV::storeSegment(QStringView text, std::span<const TMXSegmentMarkup::Tag> tags, bool tagsKnown)
{
    RecordArena *texts = arena();
    // Without an arena the old text, length and flags stay as they were.
    if (!texts)
        return;
    // Declared outside the block because `tags` may point into it until the bytes are copied
    // below.
    QList<TMXSegmentMarkup::Tag> fitting;
    if (!TMXSegmentMarkup::fitsText(text, tags)) {
        fitting = TMXSegmentMarkup::fittingTags(text, tags);
        tags = fitting;
    }
    const bool hasTags = tagsKnown && !tags.empty();
    if (!hasTags) {
        // Tags in front of an earlier text need no clearing: recordedSegTags ignores them once
        // SegHasTags is off.
        m_text = texts->replace(m_text, m_textLength, text);
    } else {
        const uint32_t count = uint32_t(tags.size());
        const size_t tagBytes = tags.size_bytes();
        // One block holds tags, count and text. With 2 tags and 10 characters it takes 2 *
        // sizeof(Tag) + 4 + 20 bytes, and m_text points just past the count.
        auto *room = static_cast<std::byte *>(
            texts->allocate(tagBytes + sizeof count + size_t(text.size()) * sizeof(char16_t), alignof(TMXSegmentMarkup::Tag)));
        std::memcpy(room, tags.data(), tagBytes);
        std::memcpy(room + tagBytes, &count, sizeof count);
        auto *characters = reinterpret_cast<char16_t *>(room + tagBytes + sizeof count);
        std::memcpy(characters, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        m_text = characters;
    }
    m_textLength = uint32_t(text.size());
    // Two flags tell three cases apart: not known, known to be none (only SegTagsKnown), and known
    // with tags (both).
    setFlag(SegTagsKnown, tagsKnown);
    setFlag(SegHasTags, hasTags);
}

QString TMXModelObject_TUV::segValueWithoutTags() const
{
    const QStringView text = segView();
    QString kept;
    kept.reserve(text.size());
    // Goes by the characters alone, not by recorded tags: "a<b>c<d" keeps "a", goes on at 4, keeps
    // "c", finds no ">" and ends with "ac".
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype tag = text.indexOf(u'<', i);
        kept += text.sliced(i, (tag < 0 ? text.size() : tag) - i);
        if (tag < 0)
            break;
        const qsizetype end = text.indexOf(u'>', tag);
        i = end < 0 ? text.size() : end + 1;
    }
    return kept;
}

QString TMXModelObject_TUV::stringRepresentation() const
{
    return xml__lang() + u'\t' + segValue();
}

TMXModelObject_TU *TMXModelObject_TUV::tu() const
{
    return static_cast<TMXModelObject_TU *>(parent());
}

QStringList TMXModelObject_TUV::uniqueTuvLanguageCodesInStore(const RecordStore *store)
{
    if (!store)
        return {};
    // Distinct codes first, then upper-cased: a store has millions of variants and a handful of codes.
    QSet<QString> upper;
    // Codes that differ only in case, such as "en-us" and "en-US", fall together in the set.
    for (const QVariant &code : store->distinctValues(store->model().tuv(), u"xml__lang")) {
        const QString text = code.toString();
        if (!text.isEmpty())
            upper.insert(text.toUpper());
    }
    return upper.values();
}
