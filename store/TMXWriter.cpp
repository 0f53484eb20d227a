#include "TMXWriter.h"

#include "EntityDescription.h"
#include "TMXDate.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "TMXSegmentMarkup.h"
#include "TMXXmlOutput.h"

#include <QCoreApplication>
#include <QSaveFile>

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

void writeElement(TMXXmlOutput &w, const TMXModelObject &record, bool replaceCreation)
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
        w.writeAttribute(u"creationtool", TMXModelObject::creationTool());
        w.writeAttribute(u"creationtoolversion", TMXModelObject::creationToolVersion());
        w.writeAttribute(u"creationdate", TMXDate::toString(QDateTime::currentDateTimeUtc()));
    }
    if (hasText)
        w.writeCharacters(text);
    for (const char16_t *relationship : {u"notes", u"props", u"tuvs"}) {
        if (const PropertyDescription *p = entity.relationship(QStringView(relationship))) {
            for (const TMXModelObject *child : byIndex(record.records(*p)))
                writeElement(w, *child, false);
        }
    }
    if (isVariant) {
        // Inside seg, indentation would become part of the segment text.
        const bool formatting = w.autoFormatting();
        w.writeStartElement(u"seg");
        w.setAutoFormatting(false);
        TMXSegmentMarkup::writeSegmentContent(w, static_cast<const TMXModelObject_TUV &>(record).segValue());
        w.writeEndElement();
        w.setAutoFormatting(formatting);
    }
    w.writeEndElement();
}
} // namespace

void writeRecord(TMXXmlOutput &writer, const TMXModelObject &record)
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
    // Units are written to memory and reach the file a few megabytes at a time.
    TMXXmlOutput w;
    const auto flush = [&] {
        const bool ok = file.write(w.data()) == w.data().size();
        w.data().truncate(0);
        return ok;
    };
    w.writeStartDocument();
    w.writeDTD(u"<!DOCTYPE tmx SYSTEM \"tmx13.dtd\">");
    w.writeStartElement(u"tmx");
    w.writeAttribute(u"version", u"1.3");
    writeElement(w, header, true);
    w.writeStartElement(u"body");
    constexpr qsizetype flushSize = 4 << 20;
    bool ok = true;
    for (const TMXModelObject_TU *unit : units) {
        writeElement(w, *unit, false);
        if (w.data().size() >= flushSize && !(ok = flush()))
            break; // the disk failed; no point in going on
    }
    w.writeEndElement();
    w.writeEndElement();
    w.data().append('\n');
    if (!ok || !flush() || file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace TMXWriter
