#include "TMXSegmentMarkup.h"

#include "TMXXmlOutput.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace TMXSegmentMarkup {
namespace {

bool isNameStartCode(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCode(char32_t c)
{
    return isNameStartCode(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The end of the XML name that starts at `at` and ends before `limit`; `at` when none does.
qsizetype nameEnd(QStringView text, qsizetype at, qsizetype limit)
{
    qsizetype i = at;
    while (i < limit) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < limit && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (!(i == at ? isNameStartCode(c) : isNameCode(c)))
            break;
        i += width;
    }
    return i;
}

bool startsWithAt(QStringView text, qsizetype at, QStringView what)
{
    return at + what.size() <= text.size() && text.sliced(at, what.size()) == what;
}

// Whether a name comes twice, which XML does not allow of an element's attributes.
template<typename Range, typename Name>
bool hasDuplicate(const Range &items, Name nameOf)
{
    constexpr qsizetype fewNames = 16; // compared pairwise; more go into a set
    const qsizetype count = qsizetype(std::size(items));
    if (count <= fewNames) {
        for (qsizetype i = 1; i < count; ++i) {
            for (qsizetype j = 0; j < i; ++j) {
                if (nameOf(items[i]) == nameOf(items[j]))
                    return true;
            }
        }
        return false;
    }
    QSet<QStringView> seen;
    for (qsizetype i = 0; i < count; ++i) {
        if (seen.contains(nameOf(items[i])))
            return true;
        seen.insert(nameOf(items[i]));
    }
    return false;
}

enum class Kind : uint8_t { Start, End, Empty };

struct Attribute
{
    QStringView name;
    QStringView value;
};

// A tag as the writer writes it.
struct ParsedTag
{
    bool valid = false;
    Kind kind = Kind::Start;
    bool element = false; // pairs up, or stands alone as an empty element
    QStringView name;
    size_t firstAttribute = 0;
    size_t attributeCount = 0;
};

// Names the reader takes for the structure of the file wherever they stand: an inline element
// of such a name would be read as a unit, a variant, ... of its own.
bool isStructuralName(QStringView name)
{
    for (const char16_t *structural : {u"tmx", u"header", u"body", u"tu", u"tuv", u"seg", u"note", u"prop", u"ude", u"map"}) {
        if (name.compare(QStringView(structural), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Where the value that starts at `from` ends: the first quote after which the tag ends or the
// next attribute starts, so that a value holding a quote («a="say "hi""») reads as it was.
qsizetype valueEnd(QStringView tag, qsizetype from)
{
    const qsizetype n = tag.size();
    for (qsizetype q = tag.indexOf(u'"', from); q >= 0 && q < n - 1; q = tag.indexOf(u'"', q + 1)) {
        const qsizetype after = q + 1;
        if (after == n - 1 || (after == n - 2 && tag[after] == u'/') || (after == n - 3 && startsWithAt(tag, after, u" /")))
            return q;
        if (tag[after] != u' ')
            continue;
        const qsizetype next = nameEnd(tag, after + 1, n);
        if (next > after + 1 && startsWithAt(tag, next, u"=\""))
            return q;
    }
    return -1;
}

// A tag of a known run: «</name>», or «<name » with its attributes one space apart and «>»
// (what the reader makes, so that it reads back as the same text), or an empty-element tag
// «<name/>», «<name />», «<name a="1"/>», «<name a="1" />».
ParsedTag parseTag(QStringView tag, std::vector<Attribute> &attributes)
{
    ParsedTag parsed;
    const qsizetype n = tag.size();
    if (n < 3 || tag[0] != u'<' || tag[n - 1] != u'>')
        return parsed;
    if (tag[1] == u'/') {
        const qsizetype e = nameEnd(tag, 2, n - 1);
        parsed.valid = e > 2 && e == n - 1 && !isStructuralName(tag.sliced(2, e - 2));
        parsed.kind = Kind::End;
        parsed.name = tag.sliced(2, e - 2);
        return parsed;
    }
    const qsizetype e = nameEnd(tag, 1, n);
    parsed.name = tag.sliced(1, e - 1);
    if (e == 1 || isStructuralName(parsed.name))
        return parsed;
    parsed.firstAttribute = attributes.size();
    const auto finish = [&](Kind kind) {
        parsed.kind = kind;
        parsed.attributeCount = attributes.size() - parsed.firstAttribute;
        const std::span<const Attribute> own(attributes.data() + parsed.firstAttribute, parsed.attributeCount);
        parsed.valid = !hasDuplicate(own, [](const Attribute &a) { return a.name; });
        return parsed;
    };
    if (e == n - 2 && tag[e] == u'/')
        return finish(Kind::Empty);
    if (tag[e] != u' ')
        return parsed;
    qsizetype i = e + 1;
    if (i == n - 1)
        return finish(Kind::Start);
    if (i == n - 2 && tag[i] == u'/')
        return finish(Kind::Empty);
    for (;;) {
        const qsizetype attributeEnd = nameEnd(tag, i, n);
        if (attributeEnd == i || !startsWithAt(tag, attributeEnd, u"=\""))
            return parsed;
        const qsizetype value = attributeEnd + 2;
        const qsizetype quote = valueEnd(tag, value);
        if (quote < 0)
            return parsed;
        attributes.push_back({tag.sliced(i, attributeEnd - i), tag.sliced(value, quote - value)});
        const qsizetype after = quote + 1;
        if (after == n - 1)
            return finish(Kind::Start);
        if (after >= n - 3) // "/>" or " />"
            return finish(Kind::Empty);
        i = after + 1;
    }
}

// Marks the tags that become elements: an empty-element tag alone, a start tag with the end
// tag that closes it. An end tag closes the innermost open element of its name; the ones
// opened inside that it skips stay text, and so do end tags with nothing of their name open.
void pairUp(std::vector<ParsedTag> &tags)
{
    std::vector<size_t> open;
    std::optional<QHash<QStringView, int>> openNames; // made at the first end tag that is not the innermost one's
    for (size_t i = 0; i < tags.size(); ++i) {
        ParsedTag &tag = tags[i];
        if (!tag.valid)
            continue;
        if (tag.kind == Kind::Empty) {
            tag.element = true;
            continue;
        }
        if (tag.kind == Kind::Start) {
            open.push_back(i);
            if (openNames)
                ++(*openNames)[tag.name];
            continue;
        }
        if (open.empty() || tags[open.back()].name != tag.name) {
            if (!openNames) {
                openNames.emplace();
                for (size_t o : open)
                    ++(*openNames)[tags[o].name];
            }
            if (openNames->value(tag.name) == 0)
                continue;
            while (tags[open.back()].name != tag.name) {
                --(*openNames)[tags[open.back()].name];
                open.pop_back();
            }
        }
        tags[open.back()].element = true;
        tag.element = true;
        if (openNames)
            --(*openNames)[tag.name];
        open.pop_back();
    }
}

void writeStartTag(TMXXmlOutput &writer, const ParsedTag &tag, const std::vector<Attribute> &attributes)
{
    writer.writeStartElement(tag.name);
    for (size_t a = tag.firstAttribute; a < tag.firstAttribute + tag.attributeCount; ++a)
        writer.writeAttribute(attributes[a].name, attributes[a].value);
}

// The guess for text whose tags are not known.

constexpr std::array<std::u16string_view, 7> inlineNames{u"bpt", u"ept", u"it", u"ph", u"ut", u"hi", u"sub"};
constexpr int nativeNameCount = 5; // the first five hold native code
constexpr int8_t highlight = 5;
constexpr int8_t subflow = 6;

int8_t inlineName(QStringView name)
{
    for (size_t i = 0; i < inlineNames.size(); ++i) {
        if (name == QStringView(inlineNames[i].data(), qsizetype(inlineNames[i].size())))
            return int8_t(i);
    }
    return -1;
}

struct Candidate
{
    qsizetype begin;
    qsizetype end;
    Kind kind;
    int8_t name; // in inlineNames
};

// A tag of an inline element in the reader's form at `at` (a "<"), with attribute values that
// end at the first quote.
std::optional<Candidate> candidateAt(QStringView text, qsizetype at)
{
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    const bool isEnd = i < n && text[i] == u'/';
    if (isEnd)
        ++i;
    const qsizetype e = nameEnd(text, i, n);
    const int8_t name = inlineName(text.sliced(i, e - i));
    if (name < 0)
        return std::nullopt;
    if (isEnd) {
        if (e < n && text[e] == u'>')
            return Candidate{at, e + 1, Kind::End, name};
        return std::nullopt;
    }
    if (e >= n || text[e] != u' ')
        return std::nullopt;
    i = e + 1;
    if (startsWithAt(text, i, u">"))
        return Candidate{at, i + 1, Kind::Start, name};
    if (startsWithAt(text, i, u"/>"))
        return Candidate{at, i + 2, Kind::Empty, name};
    QVarLengthArray<QStringView, 8> attributeNames;
    const auto finish = [&](qsizetype end, Kind kind) -> std::optional<Candidate> {
        if (hasDuplicate(attributeNames, [](QStringView name) { return name; }))
            return std::nullopt;
        return Candidate{at, end, kind, name};
    };
    for (;;) {
        const qsizetype attributeEnd = nameEnd(text, i, n);
        if (attributeEnd == i || !startsWithAt(text, attributeEnd, u"=\""))
            return std::nullopt;
        const qsizetype quote = text.indexOf(u'"', attributeEnd + 2);
        if (quote < 0)
            return std::nullopt;
        attributeNames.push_back(text.sliced(i, attributeEnd - i));
        const qsizetype after = quote + 1;
        if (startsWithAt(text, after, u">"))
            return finish(after + 1, Kind::Start);
        if (startsWithAt(text, after, u"/>"))
            return finish(after + 2, Kind::Empty);
        if (startsWithAt(text, after, u" />"))
            return finish(after + 3, Kind::Empty);
        if (!startsWithAt(text, after, u" "))
            return std::nullopt;
        i = after + 1;
    }
}

// The candidates in text order; one that starts inside another (in an attribute value) is not one.
std::vector<Candidate> candidates(QStringView text)
{
    std::vector<Candidate> found;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', from)) {
        const std::optional<Candidate> candidate = candidateAt(text, at);
        if (candidate)
            found.push_back(*candidate);
        from = candidate ? candidate->end : at + 1;
    }
    return found;
}

Tag tagOf(const Candidate &candidate)
{
    return {uint32_t(candidate.begin), uint32_t(candidate.end - candidate.begin)};
}

// Where each start tag of hi and sub finds its end tag, pairing like brackets.
std::vector<int> bracketMatches(const std::vector<Candidate> &c)
{
    std::vector<int> match(c.size(), -1);
    std::vector<int> open;
    for (const int8_t name : {highlight, subflow}) {
        open.clear();
        for (int i = 0; i < int(c.size()); ++i) {
            if (c[i].name != name)
                continue;
            if (c[i].kind == Kind::Start) {
                open.push_back(i);
            } else if (c[i].kind == Kind::End && !open.empty()) {
                match[size_t(open.back())] = i;
                open.pop_back();
            }
        }
    }
    return match;
}

// For each native-code name and each candidate: the first end tag of that name from the
// candidate on, passing over sub elements whole.
std::array<std::vector<int>, nativeNameCount> nativeEnds(const std::vector<Candidate> &c, const std::vector<int> &match)
{
    std::array<std::vector<int>, nativeNameCount> next;
    for (std::vector<int> &ends : next)
        ends.assign(c.size() + 1, -1);
    for (int i = int(c.size()) - 1; i >= 0; --i) {
        const bool subElement = c[i].name == subflow && c[i].kind == Kind::Start && match[size_t(i)] >= 0;
        for (int name = 0; name < nativeNameCount; ++name) {
            std::vector<int> &ends = next[size_t(name)];
            if (c[i].kind == Kind::End && c[i].name == name)
                ends[size_t(i)] = i;
            else
                ends[size_t(i)] = ends[size_t(subElement ? match[size_t(i)] + 1 : i + 1)];
        }
    }
    return next;
}
} // namespace

bool fitsText(QStringView text, std::span<const Tag> tags)
{
    qsizetype after = 0;
    for (const Tag &tag : tags) {
        const qsizetype start = tag.start;
        const qsizetype end = start + qsizetype(tag.length);
        if (start < after || tag.length < 2 || end > text.size() || text[start] != u'<' || text[end - 1] != u'>')
            return false;
        after = end;
    }
    return true;
}

QList<Tag> fittingTags(QStringView text, std::span<const Tag> tags)
{
    QList<Tag> fitting;
    qsizetype after = 0;
    for (const Tag &tag : tags) {
        if (tag.start >= after && fitsText(text, std::span<const Tag>(&tag, 1))) {
            fitting.append(tag);
            after = tag.end();
        }
    }
    return fitting;
}

QList<Tag> guessedTags(QStringView text)
{
    QList<Tag> tags;
    const std::vector<Candidate> c = candidates(text);
    if (c.empty())
        return tags;
    const std::vector<int> match = bracketMatches(c);
    const std::array<std::vector<int>, nativeNameCount> nativeEnd = nativeEnds(c, match);
    struct Open
    {
        int end; // the candidate that closes it
        bool native;
    };
    std::vector<Open> open; // the elements the walk is in, innermost last
    const int count = int(c.size());
    for (int i = 0; i < count; ++i) {
        const Candidate &candidate = c[size_t(i)];
        if (!open.empty() && open.back().end == i) {
            tags.append(tagOf(candidate));
            open.pop_back();
            continue;
        }
        const bool inNativeCode = !open.empty() && open.back().native;
        if (candidate.kind == Kind::End || (inNativeCode && candidate.name != subflow))
            continue;
        if (candidate.kind == Kind::Empty) {
            tags.append(tagOf(candidate));
            continue;
        }
        const bool native = candidate.name < nativeNameCount;
        const int close = native ? nativeEnd[size_t(candidate.name)][size_t(i + 1)] : match[size_t(i)];
        const int enclosingEnd = open.empty() ? count : open.back().end;
        if (close >= 0 && close < enclosingEnd) {
            tags.append(tagOf(candidate));
            open.push_back({close, native});
        }
    }
    return tags;
}

namespace {
// Where the tag texts of an edited part stand in the new text: each occurrence of a tag text
// starts at a "<" and ends at the n-th ">" after it, n being the number of ">" it holds, so
// the occurrences are found in one pass per such number, not by a search per tag.
class TagOccurrences
{
public:
    TagOccurrences(QStringView text, qsizetype from, qsizetype to, const std::vector<QStringView> &tagTexts)
    {
        std::vector<qsizetype> opening;
        std::vector<qsizetype> closing;
        for (qsizetype i = from; i < to; ++i) {
            if (text[i] == u'<')
                opening.push_back(i);
            else if (text[i] == u'>')
                closing.push_back(i);
        }
        std::vector<size_t> firstClosing(opening.size());
        for (size_t o = 0, g = 0; o < opening.size(); ++o) {
            while (g < closing.size() && closing[g] < opening[o])
                ++g;
            firstClosing[o] = g;
        }
        QHash<qsizetype, QSet<qsizetype>> lengthsByClosings;
        for (QStringView tagText : tagTexts) {
            m_positions.insert(tagText, {});
            lengthsByClosings[tagText.count(u'>')].insert(tagText.size());
        }
        for (auto it = lengthsByClosings.cbegin(); it != lengthsByClosings.cend(); ++it) {
            for (size_t o = 0; o < opening.size(); ++o) {
                const size_t last = firstClosing[o] + size_t(it.key()) - 1;
                if (last >= closing.size())
                    break;
                const qsizetype length = closing[last] + 1 - opening[o];
                if (!it->contains(length))
                    continue;
                const auto found = m_positions.find(text.sliced(opening[o], length));
                if (found != m_positions.end())
                    found->positions.push_back(opening[o]);
            }
        }
    }

    // The first occurrence of `tagText` at or after `from`, or -1.
    qsizetype next(QStringView tagText, qsizetype from)
    {
        Positions &p = m_positions[tagText];
        while (p.passed < p.positions.size() && p.positions[p.passed] < from)
            ++p.passed;
        return p.passed < p.positions.size() ? p.positions[p.passed] : -1;
    }

private:
    struct Positions
    {
        std::vector<qsizetype> positions;
        size_t passed = 0;
    };
    QHash<QStringView, Positions> m_positions;
};
} // namespace

QList<Tag> keptTags(QStringView oldText, std::span<const Tag> oldTags, QStringView newText)
{
    QList<Tag> kept;
    if (oldTags.empty() || newText.isEmpty() || !fitsText(oldText, oldTags))
        return kept;
    const qsizetype oldSize = oldText.size();
    const qsizetype newSize = newText.size();
    const qsizetype shorter = std::min(oldSize, newSize);
    // What the texts have in common at start and end, short of a tag that it would cut: in
    // «<hi >a</hi><ph ></ph>» edited to «<hi >a</hi></ph>» the starts share the "<" of «<ph >»,
    // and «</ph>» is found again only as part of the common end.
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    for (const Tag &tag : oldTags) {
        if (tag.start < prefix && tag.end() > prefix)
            prefix = tag.start;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && oldText[oldSize - 1 - suffix] == newText[newSize - 1 - suffix])
        ++suffix;
    for (const Tag &tag : oldTags) {
        if (tag.start < oldSize - suffix && tag.end() > oldSize - suffix)
            suffix = oldSize - tag.end();
    }
    const qsizetype oldSuffixStart = oldSize - suffix;
    const qsizetype newSuffixStart = newSize - suffix;

    std::vector<QStringView> edited; // the texts of the tags in the edited part
    for (const Tag &tag : oldTags) {
        if (tag.end() > prefix && tag.start < oldSuffixStart)
            edited.push_back(oldText.sliced(tag.start, tag.length));
    }
    std::optional<TagOccurrences> occurrences;
    if (!edited.empty())
        occurrences.emplace(newText, prefix, newSuffixStart, edited);
    qsizetype cursor = prefix;
    for (const Tag &tag : oldTags) {
        if (tag.end() <= prefix) {
            kept.append(tag);
        } else if (tag.start >= oldSuffixStart) {
            kept.append({uint32_t(tag.start + (newSuffixStart - oldSuffixStart)), tag.length});
        } else {
            const qsizetype at = occurrences->next(oldText.sliced(tag.start, tag.length), cursor);
            if (at >= 0) {
                kept.append({uint32_t(at), tag.length});
                cursor = at + tag.length;
            }
        }
    }
    return kept;
}

void writeSegmentContent(TMXXmlOutput &writer, QStringView text, std::span<const Tag> tags)
{
    if (tags.empty() || !fitsText(text, tags)) {
        writer.writeCharacters(text);
        return;
    }
    std::vector<Attribute> attributes;
    std::vector<ParsedTag> parsed;
    parsed.reserve(tags.size());
    for (const Tag &tag : tags)
        parsed.push_back(parseTag(text.sliced(tag.start, tag.length), attributes));
    pairUp(parsed);
    qsizetype written = 0; // what comes before is written; tags that stay text go with the text
    for (size_t i = 0; i < tags.size(); ++i) {
        const ParsedTag &tag = parsed[i];
        if (!tag.element)
            continue;
        writer.writeCharacters(text.sliced(written, tags[i].start - written));
        if (tag.kind != Kind::End)
            writeStartTag(writer, tag, attributes);
        if (tag.kind != Kind::Start)
            writer.writeEndElement();
        written = tags[i].end();
    }
    writer.writeCharacters(text.sliced(written));
}

void writeGuessedSegmentContent(TMXXmlOutput &writer, QStringView text)
{
    if (!text.contains(u'<')) {
        writer.writeCharacters(text); // most segments: nothing to look for
        return;
    }
    const QList<Tag> tags = guessedTags(text);
    writeSegmentContent(writer, text, tags);
}

namespace {
// Whether a tag opens (+1) or closes (-1) an element of native code, or neither (0).
int nativeCodeStep(QStringView tagText)
{
    const bool isEnd = tagText.startsWith(u"</");
    const qsizetype nameStart = isEnd ? 2 : 1;
    const int8_t name = inlineName(tagText.sliced(nameStart, nameEnd(tagText, nameStart, tagText.size()) - nameStart));
    if (name < 0 || name >= nativeNameCount || tagText.endsWith(u"/>"))
        return 0;
    return isEnd ? -1 : 1;
}
} // namespace

QList<Tag> markupRuns(QStringView text, std::span<const Tag> tags)
{
    QList<Tag> runs;
    int nativeDepth = 0; // open elements of native code
    qsizetype runStart = 0;
    for (const Tag &tag : tags) {
        if (nativeDepth == 0)
            runStart = tag.start;
        nativeDepth = std::max(0, nativeDepth + nativeCodeStep(text.sliced(tag.start, tag.length)));
        if (nativeDepth == 0)
            runs.append({uint32_t(runStart), uint32_t(tag.end() - runStart)});
    }
    if (nativeDepth > 0)
        runs.append({uint32_t(runStart), uint32_t(text.size() - runStart)});
    return runs;
}

QString textWithoutMarkup(QStringView text, std::span<const Tag> tags)
{
    QString kept;
    kept.reserve(text.size());
    qsizetype at = 0;
    for (const Tag &run : markupRuns(text, tags)) {
        kept += text.sliced(at, run.start - at);
        at = run.end();
    }
    kept += text.sliced(at);
    return kept;
}

QList<Tag> bracketedSpans(QStringView text)
{
    QList<Tag> spans;
    for (qsizetype open = text.indexOf(u'<'); open >= 0;) {
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        spans.append({uint32_t(open), uint32_t(close - open + 1)});
        open = text.indexOf(u'<', close + 1);
    }
    return spans;
}

MarkupFreeText::MarkupFreeText(QStringView text)
    : MarkupFreeText(text, text.contains(u'<') ? guessedTags(text) : QList<Tag>())
{
}

MarkupFreeText::MarkupFreeText(QStringView text, std::span<const Tag> tags)
    : m_segmentLength(text.size())
{
    m_text.reserve(text.size());
    qsizetype at = 0;
    const auto keep = [&](qsizetype to) {
        if (to > at || m_pieces.isEmpty())
            m_pieces.append({m_text.size(), at});
        m_text += text.sliced(at, to - at);
    };
    for (const Tag &run : markupRuns(text, tags)) {
        keep(run.start);
        at = run.end();
    }
    keep(text.size());
}

// A start maps to where its character stands; an end to just after the character before it.
qsizetype MarkupFreeText::segmentPosition(qsizetype position, bool isEnd) const
{
    const auto after = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), position - (isEnd ? 1 : 0),
                                        [](qsizetype p, const Piece &piece) { return p < piece.at; });
    if (after == m_pieces.cbegin())
        return 0;
    const Piece &piece = *std::prev(after);
    return std::min(piece.inSegment + (position - piece.at), m_segmentLength);
}

TextRange MarkupFreeText::segmentRange(TextRange range) const
{
    if (!range.isFound())
        return range;
    const qsizetype start = segmentPosition(range.location, false);
    if (range.length <= 0)
        return {start, 0};
    return {start, segmentPosition(range.end(), true) - start};
}

} // namespace TMXSegmentMarkup
