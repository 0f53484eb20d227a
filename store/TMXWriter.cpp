#include "TMXWriter.h"

#include "EntityDescription.h"
#include "TMXDate.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "TMXSegmentMarkup.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace TMXWriter {
namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TMXWriter)
};

bool isReplacedOnSave(const QString &name)
{
    return name == u"creationtool" || name == u"creationtoolversion" || name == u"creationdate";
}

QString attributeText(const PropertyDescription &p, const QVariant &value)
{
    return p.type == PropertyDescription::Type::Date ? TMXDate::toString(value.toDateTime()) : value.toString();
}

TMXModelObject::RecordList byIndex(TMXModelObject::RecordList records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const TMXModelObject *a, const TMXModelObject *b) { return a->index() < b->index(); });
    return records;
}

void writeElement(QXmlStreamWriter &w, const TMXModelObject &record, bool replaceCreation)
{
    const EntityDescription &entity = record.entity();
    w.writeStartElement(entity.name());
    QString text;
    bool hasText = false;
    bool isVariant = false;
    for (const PropertyDescription &p : entity.properties()) {
        if (!p.isAttribute() || p.transient)
            continue;
        if (p.name == u"segValue") {
            isVariant = true;
            continue;
        }
        const QVariant value = record.primitiveValue(p);
        if (!value.isValid() || (replaceCreation && isReplacedOnSave(p.name)))
            continue;
        if (p.name == u"nodeValue") {
            text = value.toString();
            hasText = true;
            continue;
        }
        w.writeAttribute(p.tmxName, attributeText(p, value));
    }
    if (replaceCreation) {
        w.writeAttribute(QStringLiteral("creationtool"), TMXModelObject::creationTool());
        w.writeAttribute(QStringLiteral("creationtoolversion"), TMXModelObject::creationToolVersion());
        w.writeAttribute(QStringLiteral("creationdate"), TMXDate::toString(QDateTime::currentDateTimeUtc()));
    }
    if (hasText)
        TMXSegmentMarkup::writeCharactersKeepingReturns(w, text);
    for (const char16_t *relationship : {u"notes", u"props", u"tuvs"}) {
        if (const PropertyDescription *p = entity.relationship(QStringView(relationship))) {
            for (const TMXModelObject *child : byIndex(record.records(*p)))
                writeElement(w, *child, false);
        }
    }
    if (isVariant) {
        // Inside seg, indentation would become part of the segment text.
        const bool formatting = w.autoFormatting();
        w.writeStartElement(QStringLiteral("seg"));
        w.setAutoFormatting(false);
        TMXSegmentMarkup::writeSegmentContent(w, static_cast<const TMXModelObject_TUV &>(record).segValue());
        w.writeEndElement();
        w.setAutoFormatting(formatting);
    }
    w.writeEndElement();
}
} // namespace

void writeRecord(QXmlStreamWriter &writer, const TMXModelObject &record)
{
    writeElement(writer, record, false);
}

bool writeFile(const QString &path, const TMXModelObject_Header &header, const QList<TMXModelObject_TU *> &units,
               QString *errorMessage)
{
    const auto fail = [&](const QString &reason) {
        if (errorMessage)
            *errorMessage = Tr::tr("cannot write %1: %2").arg(path, reason);
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The XML writer makes many small writes; they go to memory and reach the file in large ones.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto flush = [&] {
        const bool ok = file.write(buffer.data()) == buffer.data().size();
        buffer.buffer().clear();
        buffer.seek(0);
        return ok;
    };
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(QStringLiteral("1.0"));
    w.writeDTD(QStringLiteral("<!DOCTYPE tmx SYSTEM \"tmx13.dtd\">"));
    w.writeStartElement(QStringLiteral("tmx"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.3"));
    writeElement(w, header, true);
    w.writeStartElement(QStringLiteral("body"));
    constexpr qsizetype flushSize = 4 << 20;
    bool ok = true;
    for (const TMXModelObject_TU *unit : units) {
        writeElement(w, *unit, false);
        if (buffer.size() >= flushSize && !(ok = flush()))
            break; // the disk failed; no point in going on
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    if (!ok || !flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace TMXWriter
