// The record's TMX XML and dictionary forms.

#include "TMXModelObject.h"

#include "EntityDescription.h"
#include "TMXAttributeText_p.h"
#include "RecordStore.h"
#include "StoreLogging.h"
#include "TMXDate.h"
#include "TMXModel.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "TMXWriter.h"
#include "TMXXmlOutput.h"

#include <QDomDocument>

namespace {
using Type = PropertyDescription::Type;

// A value read from XML text by the attribute's type; none for text that does not convert.
QVariant valueFromText(const PropertyDescription &p, const QString &text)
{
    switch (p.type) {
    case Type::String:
        return text;
    case Type::Integer16:
    case Type::Integer32:
    case Type::Integer64:
        return TMXAttributeText::leadingInteger(text);
    case Type::Float:
        return TMXAttributeText::leadingNumber(text);
    case Type::Date: {
        const QDateTime date = TMXDate::fromString(text);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case Type::Boolean:
    case Type::Object:
    case Type::None:
        break;
    }
    return {};
}

QVariantList listOfTags(const QList<TMXSegmentMarkup::Tag> &tags)
{
    QVariantList list;
    list.reserve(tags.size() * 2);
    for (const TMXSegmentMarkup::Tag &tag : tags)
        list << qint64(tag.start) << qint64(tag.length);
    return list;
}

// The tags of a dictionary form; what cannot be a tag of 32-bit positions is dropped later, as
// tags that do not fit the text are.
QList<TMXSegmentMarkup::Tag> tagsOfList(const QVariantList &list)
{
    QList<TMXSegmentMarkup::Tag> tags;
    for (qsizetype i = 0; i + 1 < list.size(); i += 2) {
        const qint64 start = list.at(i).toLongLong();
        const qint64 length = list.at(i + 1).toLongLong();
        if (start >= 0 && length >= 0 && start + length <= qint64(UINT32_MAX))
            tags.append({uint32_t(start), uint32_t(length)});
    }
    return tags;
}

// The start tag of an element in the reader's form. A DOM keeps no order of attributes: they
// come by name, the same on every run.
QString startTagOf(const QDomNode &element)
{
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList written;
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode a = attributes.item(i);
        written << QStringLiteral("%1=\"%2\"").arg(a.nodeName(), a.nodeValue());
    }
    written.sort();
    return u'<' + element.nodeName() + u' ' + written.join(u' ') + u'>';
}

// The segment text of a `seg` element in the reader's form: its inline elements as tags, as
// the reader makes them of a file. Walked without recursion, however deep they nest.
TMXSegmentText segmentOfElement(const QDomElement &seg)
{
    TMXSegmentText segment;
    const auto endTag = [&segment](const QDomNode &element) {
        segment.appendTag(QStringLiteral("</%1>").arg(element.nodeName()));
    };
    QDomNode node = seg.firstChild();
    while (!node.isNull()) {
        if (node.isElement()) {
            segment.appendTag(startTagOf(node));
            if (node.hasChildNodes()) {
                node = node.firstChild();
                continue;
            }
            endTag(node);
        } else if (node.isText() || node.isCDATASection()) {
            segment.appendText(node.nodeValue());
        }
        while (node.nextSibling().isNull() && node.parentNode() != seg) {
            node = node.parentNode();
            endTag(node);
        }
        node = node.nextSibling();
    }
    return segment;
}
} // namespace

QString TMXModelObject::TMXDateString(const QDateTime &date)
{
    return TMXDate::toString(date);
}

QString TMXModelObject::XMLString() const
{
    TMXXmlOutput w;
    TMXWriter::writeRecord(w, *this);
    return QString::fromUtf8(w.data());
}

QDomElement TMXModelObject::XMLNodeRepresentation(QDomDocument &document) const
{
    QDomDocument parsed;
    parsed.setContent(XMLString());
    return document.importNode(parsed.documentElement(), true).toElement();
}

QVariantMap TMXModelObject::dictionaryRepresentation() const
{
    QVariantMap map;
    for (const PropertyDescription &p : entity().properties()) {
        if (p.transient)
            continue;
        if (p.isAttribute()) {
            const QVariant value = primitiveValue(p.name);
            if (value.isValid())
                map.insert(p.name, value);
        } else if (p.toMany) {
            QVariantList list;
            for (const TMXModelObject *r : records(p.name))
                list.append(r->dictionaryRepresentation());
            map.insert(p.name, list);
        }
    }
    if (entity().recordClass() == EntityDescription::RecordClass::TUV) {
        const auto *tuv = static_cast<const TMXModelObject_TUV *>(this);
        if (tuv->segTagsKnown() && !tuv->segView().isNull()) {
            const std::span<const TMXSegmentMarkup::Tag> tags = tuv->recordedSegTags();
            map.insert(TMXModelObject_TUV::segValueTagsKey(), listOfTags({tags.begin(), tags.end()}));
        }
    }
    return map;
}

void TMXModelObject::initFromDictionaryRepresentation(const QVariantMap &dictionary)
{
    fillFromDictionaryRepresentation(dictionary, true);
}

// Nobody can follow a record made in this turn yet, and undoing its insertion takes back all of
// it: its values go in on the primitive path, which a batch of thousands of new records needs.
void TMXModelObject::fillNewFromDictionaryRepresentation(const QVariantMap &dictionary)
{
    fillFromDictionaryRepresentation(dictionary, false);
}

// Attributes and contained records from a dictionary form, on the observed path (undoable, and
// replacing the records the lists hold) or on the primitive one (for a record new in this turn).
void TMXModelObject::fillFromDictionaryRepresentation(const QVariantMap &dictionary, bool observed)
{
    RecordStore *s = store();
    if (!s)
        return; // a fault takes nothing
    for (const PropertyDescription &p : entity().properties()) {
        if (p.transient)
            continue;
        if (p.isAttribute()) {
            const auto it = dictionary.constFind(p.name);
            if (it != dictionary.cend() && p.storage == PropertyDescription::Storage::Segment
                && dictionary.contains(TMXModelObject_TUV::segValueTagsKey())) {
                auto *tuv = static_cast<TMXModelObject_TUV *>(this);
                const TMXSegmentText segment(
                    it->toString(), tagsOfList(dictionary.value(TMXModelObject_TUV::segValueTagsKey()).toList()));
                observed ? tuv->setSegText(segment) : tuv->setPrimitiveSegText(segment);
                continue;
            }
            if (it != dictionary.cend() && observed)
                setValue(p.name, *it);
            else if (it != dictionary.cend())
                setPrimitiveValue(p, *it);
            continue;
        }
        if (!p.toMany)
            continue;
        if (observed) {
            for (TMXModelObject *old : records(p.name))
                s->deleteRecord(old); // replaced: a detached record would linger in the store without its container
        }
        const EntityDescription *destination = s->model().entity(p.destination);
        qint64 n = 0;
        for (const QVariant &child : dictionary.value(p.name).toList()) {
            TMXModelObject *record = s->insertNewRecord(*destination);
            record->fillFromDictionaryRepresentation(child.toMap(), observed);
            if (observed) {
                record->setIndex(n++);
                addRecord(p.name, record);
            } else {
                record->setPrimitiveValue(*destination->indexAttribute(), n++);
                record->setPrimitiveParent(this);
            }
        }
    }
}

void TMXModelObject::initFromXMLNode(const QDomElement &element)
{
    RecordStore *s = store();
    for (const PropertyDescription &p : entity().properties()) {
        if (p.transient || !p.isAttribute() || p.name == u"nodeValue")
            continue;
        if (p.name == u"segValue") {
            const QDomElement seg = element.firstChildElement(QStringLiteral("seg"));
            if (!seg.isNull())
                static_cast<TMXModelObject_TUV *>(this)->setSegText(segmentOfElement(seg));
            continue;
        }
        if (p.type == Type::Boolean || p.type == Type::Object || p.type == Type::None) {
            qCDebug(lcStore) << "node" << p.name << "unknown attribute type:" << int(p.type);
            continue;
        }
        const QString tmxName = TMXModel::tmxAttributeName(p.name);
        QString text;
        bool found = element.hasAttribute(tmxName);
        if (found)
            text = element.attribute(tmxName);
        else if (tmxName == u"xml:lang" && element.hasAttribute(QStringLiteral("lang"))) {
            text = element.attribute(QStringLiteral("lang")); // the older spelling
            found = true;
        }
        setValue(p.name, found ? valueFromText(p, text) : QVariant());
    }
    for (const PropertyDescription &p : entity().properties()) {
        if (!p.isRelationship() || !p.toMany || p.transient || !s)
            continue;
        const QString childName = p.name.chopped(1); // notes -> note
        const EntityDescription *destination = s->model().entity(childName);
        if (!destination)
            continue;
        RecordList children;
        qint64 n = 0;
        for (QDomElement c = element.firstChildElement(childName); !c.isNull(); c = c.nextSiblingElement(childName)) {
            TMXModelObject *record = s->insertNewRecord(*destination);
            record->initFromXMLNode(c);
            record->setIndex(n++);
            children.append(record);
        }
        setValue(p.name, QVariant::fromValue(children));
    }
    if (entity().attribute(u"nodeValue"))
        setValue(u"nodeValue", element.text());
}

QString TMXModelObject::stringRepresentation() const
{
    switch (entity().recordClass()) {
    case EntityDescription::RecordClass::TU:
        return static_cast<const TMXModelObject_TU *>(this)->stringRepresentation();
    case EntityDescription::RecordClass::TUV:
        return static_cast<const TMXModelObject_TUV *>(this)->stringRepresentation();
    case EntityDescription::RecordClass::Header:
    case EntityDescription::RecordClass::Plain:
        break;
    }
    QStringList lines;
    for (const PropertyDescription &p : entity().properties()) {
        if (p.transient)
            continue;
        if (p.isAttribute()) {
            const QVariant value = primitiveValue(p.name);
            if (value.isValid())
                lines << QStringLiteral("%1: %2").arg(p.name, value.toString());
        } else if (p.toMany) {
            QStringList children;
            const RecordList list = records(p.name);
            for (const TMXModelObject *r : list)
                children << r->stringRepresentation();
            lines << QStringLiteral("%1 (%2):\r%3").arg(p.name).arg(list.size()).arg(children.join(u'\r'));
        }
    }
    return lines.join(u'\r');
}
