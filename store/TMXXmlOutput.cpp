/*
 * Builds the XML by appending to m_data, with the nesting kept beside it. A start tag stays open
 * after its name so that attributes can follow, and the next text, child or end tag closes it;
 * attributes must therefore directly follow writeStartElement or another attribute. m_open and
 * m_names act as one stack, from which writeEndElement takes the name to close. Names, values and
 * text pass through appendEscaped, which relies on appendUtf8 for what is not ASCII.
 */
#include "TMXXmlOutput.h"

#include <QChar>

#include <cstring>

void TMXXmlOutput::writeStartDocument()
{
    m_data.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    m_wroteElement = true; // what follows goes on lines of its own
}

void TMXXmlOutput::writeDTD(QStringView doctype)
{
    // Copied unescaped, so the caller passes a complete, well-formed declaration.
    m_data.append('\n').append(doctype.toUtf8());
}

void TMXXmlOutput::newLine(qsizetype depth)
{
    const qsizetype at = m_data.size();
    // One line feed plus two spaces per level: depth 2 adds 5 bytes.
    m_data.resize(at + 1 + depth * 2);
    char *out = m_data.data() + at;
    *out = '\n';
    std::memset(out + 1, ' ', size_t(depth * 2));
}

void TMXXmlOutput::closeStartTag()
{
    if (m_startTagOpen) {
        m_data.append('>');
        m_startTagOpen = false;
    }
}

void TMXXmlOutput::writeStartElement(QStringView name)
{
    closeStartTag();
    if (!m_open.isEmpty()) {
        m_open.last().hasContent = true;
        m_open.last().hasChildElements = true;
    }
    // The element is not on m_open yet, so its depth is the number of its ancestors, 0 for the
    // root.
    if (m_formatting && m_wroteElement)
        newLine(m_open.size());
    m_wroteElement = true;
    m_data.append('<');
    const qsizetype nameStart = m_data.size();
    appendEscaped(name, false);
    // Kept as escaped, so the end tag repeats the same bytes.
    m_names.append(m_data.constData() + nameStart, m_data.size() - nameStart);
    m_open.append({m_names.size(), false, false});
    m_startTagOpen = true;
}

void TMXXmlOutput::writeAttribute(QStringView name, QStringView value)
{
    m_data.append(' ');
    appendEscaped(name, false);
    m_data.append("=\"");
    appendEscaped(value, true);
    m_data.append('"');
}

void TMXXmlOutput::writeCharacters(QStringView text)
{
    // Returning before the start tag is closed lets an element given only empty text still end as
    // "/>".
    if (text.isEmpty())
        return;
    closeStartTag();
    if (!m_open.isEmpty())
        m_open.last().hasContent = true;
    appendEscaped(text, false);
}

void TMXXmlOutput::writeEndElement()
{
    if (m_open.isEmpty())
        return;
    const Open element = m_open.takeLast();
    // The name starts where the parent's ends: with "tu" and "tuv" open, m_names is "tutuv", the
    // ends are 2 and 5, and closing takes bytes 2 to 5.
    const qsizetype nameStart = m_open.isEmpty() ? 0 : m_open.last().nameEnd;
    if (m_startTagOpen && !element.hasContent) {
        m_data.append("/>");
        m_startTagOpen = false;
    } else {
        closeStartTag();
        // An element holding only text gets no break here, as it would join the text. For mixed
        // content, formatting must still be off at this point.
        if (m_formatting && element.hasChildElements)
            newLine(m_open.size());
        m_data.append("</").append(m_names.constData() + nameStart, element.nameEnd - nameStart).append('>');
    }
    m_names.truncate(nameStart);
}

void TMXXmlOutput::appendUtf8(QStringView text)
{
    const qsizetype at = m_data.size();
    m_data.resize(at + text.size() * 3); // the most UTF-8 takes for a UTF-16 unit
    char *end = m_encoder.appendToBuffer(m_data.data() + at, text);
    // Drops the unused room; a surrogate pair, for instance, reserves 6 bytes and fills 4.
    m_data.truncate(end - m_data.constData());
}

namespace {
// Characters written as they are: printable ASCII that is not markup.
bool isPlain(char16_t c, bool attribute)
{
    if (c >= 0x80 || c == u'&' || c == u'<' || c == u'>')
        return false;
    if (c >= 0x20)
        return c != u'"' || !attribute;
    return !attribute && (c == u'\n' || c == u'\t');
}

bool isPlainNonAscii(char16_t c)
{
    // U+FFFE and U+FFFF are not XML characters; left out here, they end up replaced in
    // appendEscaped.
    return c >= 0x80 && !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF;
}
} // namespace

// UTF-16 to UTF-8 with the markup characters escaped, a run of plain characters at a time.
void TMXXmlOutput::appendEscaped(QStringView text, bool attribute)
{
    const qsizetype n = text.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        while (j < n && isPlain(units[j], attribute))
            ++j;
        if (j > i) {
            const qsizetype at = m_data.size();
            m_data.resize(at + (j - i));
            char *out = m_data.data() + at;
            for (qsizetype k = i; k < j; ++k)
                *out++ = char(units[k]);
            i = j;
            continue;
        }
        while (j < n && isPlainNonAscii(units[j]))
            ++j;
        if (j > i) {
            appendUtf8(text.sliced(i, j - i));
            i = j;
            continue;
        }
        // Both runs were empty, so this unit needs individual treatment: in "a<b", "a" is copied,
        // "<" arrives here, then "b" starts a new run.
        const char16_t c = units[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            appendUtf8(text.sliced(i, 2));
            i += 2;
            continue;
        }
        switch (c) {
        case u'&':
            m_data.append("&amp;");
            break;
        case u'<':
            m_data.append("&lt;");
            break;
        case u'>':
            m_data.append("&gt;");
            break;
        case u'"':
            m_data.append("&quot;");
            break;
        case u'\r':
            m_data.append("&#13;"); // a raw one would read back as a line feed
            break;
        case u'\n':
            m_data.append("&#10;"); // in an attribute a raw one would read back as a space
            break;
        case u'\t':
            m_data.append("&#9;");
            break;
        default:
            m_data.append("\xEF\xBF\xBD"); // a control character or lone surrogate: not XML
            break;
        }
        ++i;
    }
}
