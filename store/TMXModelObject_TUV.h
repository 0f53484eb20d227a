#pragma once

#include <store/TMXModelObject.h>
#include <store/TMXSegmentText.h>

#include <QSet>
#include <QStringView>

#include <span>

class TMXModelObject_TU;
namespace UnitTracking {
class State;
}

// One language version of a unit: its language code and segment text.
class TARVEL_STORE_EXPORT TMXModelObject_TUV final : public TMXModelObject
{
public:
    const QString &xml__lang() const;
    QString segValue() const
    {
        return m_text ? QString(reinterpret_cast<const QChar *>(m_text), qsizetype(m_textLength)) : QString();
    }
    // The segment text without a copy; valid until the variant changes or its store is reset.
    QStringView segView() const { return QStringView(m_text, qsizetype(m_textLength)); }
    TMXModelObject_TU *tu() const;
    qint64 charCount() const { return m_textLength; }
    QString displayName() const { return segValue(); }
    // "code<TAB>text"
    QString stringRepresentation() const;

    // The words of the text, kept until it changes: distinct words, then one spelling per word
    // regardless of case; `wordCount` counts the distinct words.
    QSet<QString> words() const;
    QSet<QString> uniqueWords() const;
    qint64 wordCount() const;
    // The same, computed afresh without reading or filling the caches: for other threads.
    QSet<QString> computeWords() const;
    QSet<QString> computeUniqueWords() const;
    qint64 computeWordCount() const;
    void dropWordCaches();
    // The text with every run from "<" to the next ">" dropped (an unclosed "<" to the end).
    QString segValueWithoutTags() const;
    // Whether its unit follows it (UnitTracking::observeTuvs).
    bool isFollowed() const { return !hasFlag(Unfollowed); }
    void setFollowed(bool on) { setFlag(Unfollowed, !on); }

    // The segment with the tags of its inline elements: those recorded with the text (by the
    // reader, or by whoever set it with its tags), else not known (guessed when asked).
    TMXSegmentText segText() const;
    bool segTagsKnown() const { return hasFlag(SegTagsKnown); }
    // The text without its inline markup (TMXSegmentMarkup::textWithoutMarkup), which words are
    // taken from: the segment itself when it has none, else `scratch` made into it. Reads only
    // the variant, so any thread may ask while the store does not change.
    QStringView segViewWithoutMarkup(QString &scratch) const;
    // The recorded tags without a copy: none when there are none or they are not known; valid
    // until the variant changes or its store is reset.
    std::span<const TMXSegmentMarkup::Tag> recordedSegTags() const;
    // Text and tags on the observed path: announced as a change of `segValue`, undone and redone
    // together. Text set without tags (`setValue` of `segValue`, `setPrimitiveSegValue`) keeps
    // the known tags that still stand in it (TMXSegmentText::edited); unknown ones stay unknown.
    void setSegText(const TMXSegmentText &segment);
    // Under this key the dictionary form of a variant whose tags are known holds them, as a list
    // of numbers: start, length, start, length, ... in UTF-16 units of the text.
    static QString segValueTagsKey() { return QStringLiteral("segValueTags"); }

    // Primitive setters for readers: nothing is announced or recorded. A code is refused (false,
    // see RecordStore::refusedLanguageCodes) when the process can keep no more distinct codes.
    bool setPrimitiveLanguage(QStringView code);
    void setPrimitiveSegValue(QStringView text);
    void setPrimitiveSegText(QStringView text, std::span<const TMXSegmentMarkup::Tag> tags);
    void setPrimitiveSegText(const TMXSegmentText &segment);

    // Distinct upper-cased language codes of the store's variants, in no particular order.
    static QStringList uniqueTuvLanguageCodesInStore(const RecordStore *store);

private:
    friend class RecordStore;
    friend class TMXModelObject;
    using TMXModelObject::TMXModelObject;

    friend class TMXModelObject_TU;
    // Text set without tags.
    void storeSegValue(QStringView text);
    void storeSegment(QStringView text, std::span<const TMXSegmentMarkup::Tag> tags, bool tagsKnown);
    void storeSegText(const TMXSegmentText &segment);
    // Where the store keeps the variant's words; none for a fault, which computes and keeps nothing.
    UnitTracking::State *tracking() const;

    uint32_t m_language = 0; // shared code, see LanguageCodes
    uint32_t m_textLength = 0;
    // In the store's arena; null: no segment. With SegHasTags the tags stand right before it:
    // the tags, then their number (uint32_t), then the text.
    const char16_t *m_text = nullptr;
};
