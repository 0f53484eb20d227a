#pragma once

#include "TMXSegmentMarkup.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

/*
 * TMX elements as the reader collects them on its own thread, before they become records on
 * the main thread. Flat and in file order: each element names the one that encloses it, and
 * every text (attribute values, segment, note and prop texts) lies in one buffer. A batch of
 * 500 units is a handful of allocations, and a reused batch none at all.
 */
struct TMXElementBatch
{
    enum class Kind : uint8_t { Header, Tu, Tuv, Note, Prop, Ude, Map };
    static constexpr int KindCount = 7;

    struct Span
    {
        uint32_t start = 0;
        uint32_t length = 0;
    };
    struct Attribute
    {
        uint32_t name; // position in `names`
        Span value;
    };
    struct Element
    {
        Kind kind = Kind::Tu;
        bool hasText = false;
        bool complete = false; // its end tag was read
        int32_t parent = -1;   // position of the enclosing element, -1 for none
        uint32_t firstAttribute = 0;
        uint32_t attributeCount = 0;
        Span text; // "segValue" of a variant, "nodeValue" of a note or prop
        Span tags; // in `tags`: the inline elements' tags in a variant's text
        qint64 index = 0;
    };

    std::vector<Element> elements;
    std::vector<Attribute> attributes;
    std::vector<TMXSegmentMarkup::Tag> tags;
    std::unique_ptr<char16_t[]> texts; // not value-initialised: every unit is written before it is read
    size_t textSize = 0;
    size_t textCapacity = 0;
    QStringList names; // attribute names as written in the file, shared with the reader
    int unitCount = 0; // complete units

    // Never null: an empty attribute value or segment is an empty text, not a missing one.
    QStringView view(Span span) const
    {
        return span.length ? QStringView(texts.get() + span.start, qsizetype(span.length)) : QStringView(u"");
    }

    std::span<const TMXSegmentMarkup::Tag> tagsOf(const Element &element) const
    {
        return std::span<const TMXSegmentMarkup::Tag>(tags).subspan(element.tags.start, element.tags.length);
    }

    // Room for `count` more text units at the end of the texts.
    char16_t *textRoom(size_t count)
    {
        if (textSize + count > textCapacity) {
            const size_t capacity = std::max(textCapacity * 2, textSize + count + 4096);
            std::unique_ptr<char16_t[]> grown(new char16_t[capacity]);
            std::copy_n(texts.get(), textSize, grown.get());
            texts = std::move(grown);
            textCapacity = capacity;
        }
        return texts.get() + textSize;
    }

    void clear() // keeps the room for the next batch
    {
        elements.clear();
        attributes.clear();
        tags.clear();
        textSize = 0;
        unitCount = 0;
    }
};
