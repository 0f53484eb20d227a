#include "TMXSegmentMarkup.h"

#include <QList>
#include <QString>
#include "TMXXmlOutput.h"

#include <optional>
#include <utility>

namespace TMXSegmentMarkup {
namespace {

struct Tag
{
    enum Kind { Start, End, Empty } kind;
    QStringView name;
    QList<std::pair<QStringView, QStringView>> attributes;
    qsizetype begin; // position of '<'
    qsizetype end;   // position after '>'
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u':';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'-' || c == u'.';
}

// The inline elements of TMX. Other names in tag form are left as text: memories of software
// hold escaped HTML («&lt;a href="x"&gt;») that reads as exactly such text, and must stay text.
bool isInlineElement(QStringView name)
{
    return name == u"bpt" || name == u"ept" || name == u"it" || name == u"ph" || name == u"hi" || name == u"ut"
        || name == u"sub";
}

bool isNativeCode(QStringView name)
{
    return name == u"bpt" || name == u"ept" || name == u"it" || name == u"ph" || name == u"ut";
}

// A tag in the reader's form at `at`, or nothing.
std::optional<Tag> tagAt(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const bool isEnd = i < text.size() && text[i] == u'/';
    if (isEnd)
        ++i;
    const qsizetype nameStart = i;
    if (i >= text.size() || !isNameStart(text[i]))
        return std::nullopt;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    Tag tag{isEnd ? Tag::End : Tag::Start, text.sliced(nameStart, i - nameStart), {}, at, 0};
    if (!isInlineElement(tag.name))
        return std::nullopt;
    if (isEnd) {
        if (i >= text.size() || text[i] != u'>')
            return std::nullopt;
        tag.end = i + 1;
        return tag;
    }
    if (i >= text.size() || text[i] != u' ') // the reader always puts a space after the name
        return std::nullopt;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i < text.size() && text[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        if (i + 1 < text.size() && text[i] == u'/' && text[i + 1] == u'>') {
            tag.kind = Tag::Empty;
            tag.end = i + 2;
            return tag;
        }
        const qsizetype attrStart = i;
        if (i >= text.size() || !isNameStart(text[i]))
            return std::nullopt;
        while (i < text.size() && isNameChar(text[i]))
            ++i;
        const QStringView attrName = text.sliced(attrStart, i - attrStart);
        if (i + 1 >= text.size() || text[i] != u'=' || text[i + 1] != u'"')
            return std::nullopt;
        const qsizetype valueStart = i + 2;
        const qsizetype quote = text.indexOf(u'"', valueStart);
        if (quote < 0)
            return std::nullopt;
        tag.attributes.append({attrName, text.sliced(valueStart, quote - valueStart)});
        i = quote + 1;
        if (i < text.size() && text[i] != u' ' && text[i] != u'>' && text[i] != u'/')
            return std::nullopt;
    }
    return std::nullopt;
}

// The position of the end tag that closes the element whose start tag ends at `from`, within
// [from, limit), or -1. Tags of the same name nest; inside native code only sub elements do.
qsizetype matchingEnd(QStringView text, qsizetype from, qsizetype limit, QStringView name, qsizetype *endTagEnd)
{
    int depth = 0;
    const bool native = isNativeCode(name);
    for (qsizetype i = text.indexOf(u'<', from); i >= 0 && i < limit; i = text.indexOf(u'<', i + 1)) {
        const std::optional<Tag> tag = tagAt(text, i);
        if (!tag || tag->end > limit)
            continue;
        if (native && tag->name == u"sub" && tag->kind == Tag::Start) {
            qsizetype subEnd = 0;
            if (matchingEnd(text, tag->end, limit, tag->name, &subEnd) >= 0)
                i = subEnd - 1; // skip the sub element whole
            continue;
        }
        if (tag->name != name)
            continue;
        if (tag->kind == Tag::Start && !native)
            ++depth;
        else if (tag->kind == Tag::End && depth-- == 0) {
            *endTagEnd = tag->end;
            return i;
        }
    }
    return -1;
}

void writeRange(TMXXmlOutput &writer, QStringView text, qsizetype from, qsizetype to, bool native);

void writeElement(TMXXmlOutput &writer, const Tag &tag, QStringView text, qsizetype contentEnd, bool empty)
{
    writer.writeStartElement(tag.name);
    for (const auto &[name, value] : tag.attributes)
        writer.writeAttribute(name, value);
    if (!empty)
        writeRange(writer, text, tag.end, contentEnd, isNativeCode(tag.name));
    writer.writeEndElement();
}

// Writes text[from, to): as markup, or, inside native code, as text with only sub elements.
void writeRange(TMXXmlOutput &writer, QStringView text, qsizetype from, qsizetype to, bool native)
{
    qsizetype plain = from; // start of the text not yet written
    qsizetype i = from;
    while (i < to) {
        const qsizetype lt = text.indexOf(u'<', i);
        if (lt < 0 || lt >= to)
            break;
        const std::optional<Tag> tag = tagAt(text, lt);
        qsizetype endTagEnd = 0;
        qsizetype close = -1;
        const bool usable = tag && tag->end <= to && tag->kind != Tag::End && (!native || tag->name == u"sub");
        if (usable && tag->kind == Tag::Start)
            close = matchingEnd(text, tag->end, to, tag->name, &endTagEnd);
        if (!usable || (tag->kind == Tag::Start && close < 0)) {
            i = lt + 1; // not markup: it stays text
            continue;
        }
        if (lt > plain)
            writer.writeCharacters(text.sliced(plain, lt - plain));
        if (tag->kind == Tag::Empty) {
            writeElement(writer, *tag, text, tag->end, true);
            i = tag->end;
        } else {
            writeElement(writer, *tag, text, close, false);
            i = endTagEnd;
        }
        plain = i;
    }
    if (to > plain)
        writer.writeCharacters(text.sliced(plain, to - plain));
}
} // namespace

void writeSegmentContent(TMXXmlOutput &writer, QStringView text)
{
    if (!text.contains(u'<')) {
        writer.writeCharacters(text); // most segments: nothing to look for
        return;
    }
    writeRange(writer, text, 0, text.size(), false);
}

} // namespace TMXSegmentMarkup
