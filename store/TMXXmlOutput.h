#pragma once

#include <store/store_export.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

/*
 * A small XML writer for TMX output: UTF-8 into memory, indented by two spaces, escaping as it
 * converts. The general stream writer costs several times more per byte, and a memory of a
 * million units is hundreds of megabytes. Indentation can be switched off for mixed content
 * (a segment), where it would become part of the text. Characters that XML cannot carry
 * (control characters other than tab and line breaks) are written as U+FFFD, so the file
 * always reads again.
 */
class TARVEL_STORE_EXPORT TMXXmlOutput
{
public:
    void writeStartDocument();
    void writeDTD(QStringView doctype);
    void writeStartElement(QStringView name);
    void writeAttribute(QStringView name, QStringView value);
    void writeCharacters(QStringView text);
    void writeEndElement();
    void setAutoFormatting(bool on) { m_formatting = on; }
    bool autoFormatting() const { return m_formatting; }

    QByteArray &data() { return m_data; }

private:
    void closeStartTag();
    void newLine(qsizetype depth);
    void appendEscaped(QStringView text, bool attribute);
    void appendUtf8(QStringView text);

    struct Open
    {
        qsizetype nameEnd; // in m_names
        bool hasContent = false;
        bool hasChildElements = false;
    };
    QByteArray m_data;
    QByteArray m_names; // the open elements' names, UTF-8, one after the other
    QList<Open> m_open;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    bool m_startTagOpen = false;
    bool m_formatting = true;
    bool m_wroteElement = false; // the first element starts on the line it is given
};
