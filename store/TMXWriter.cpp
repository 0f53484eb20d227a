/*
 * Writes records as TMX elements, either one record into a given output or a header with its units
 * into a whole file. Each entity gets a plan of its attributes, text and children, worked out once
 * and then followed by writeElement(), which calls itself through writeChildren() for nested
 * records. For a file, the XML gathers in memory and is passed on in large blocks, and the commit
 * comes only after all the writes have succeeded.
 */
#include "TMXWriter.h"

#include "EntityDescription.h"
#include "TMXDate.h"
#include "TMXModel.h"
#include "TMXModelObject_Header.h"
#include "TMXModelObject_TU.h"
#include "TMXModelObject_TUV.h"
#include "TMXSegmentMarkup.h"
#include "TMXXmlOutput.h"

#include <foundation/AtomicFileWriter.h>

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace TMXWriter {
namespace {
// Gives the free functions below a tr() with the translation context «TMXWriter», as a namespace
// has none of its own.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TMXWriter)
};

// What an entity's records put in a file, found once: the attributes in their declared order,
// the text of a note or prop, whether it is a variant with a segment, the child lists.
struct WritePlan
{
    struct Attribute
    {
        const PropertyDescription *property;
        bool replacedOnSave; // the header's creation attributes, written anew
    };
    std::vector<Attribute> attributes;
    const PropertyDescription *text = nullptr;
    bool isVariant = false;
    std::vector<const PropertyDescription *> children; // notes, props, variants: in this order
};

WritePlan makePlan(const EntityDescription &entity)
{
    WritePlan plan;
    for (const PropertyDescription &p : entity.properties()) {
        if (!p.isAttribute() || p.transient)
            continue;
        // The segment text and the node text become element content, so they are kept out of the
        // attribute list.
        if (p.name == u"segValue")
            plan.isVariant = true;
        else if (p.name == u"nodeValue")
            plan.text = &p;
        else
            plan.attributes.push_back(
                {&p, p.name == u"creationtool" || p.name == u"creationtoolversion" || p.name == u"creationdate"});
    }
    // A relationship that the entity does not have is skipped, so one loop serves every kind of
    // record. Variants come last because TMX wants a unit's notes and props before them.
    for (const char16_t *relationship : {u"notes", u"props", u"tuvs"}) {
        if (const PropertyDescription *p = entity.relationship(QStringView(relationship)))
            plan.children.push_back(p);
    }
    return plan;
}

const WritePlan &planFor(const EntityDescription &entity)
{
    // Built on first use, in the order of entities(); modelPosition() must be the index in that
    // same order for the lookup to find the right plan.
    static const std::vector<WritePlan> plans = [] {
        std::vector<WritePlan> all;
        for (const EntityDescription *e : TMXModel::shared().entities())
            all.push_back(makePlan(*e));
        return all;
    }();
    return plans[entity.modelPosition()];
}

// Declared ahead because writeChildren() and writeElement() call each other.
void writeElement(TMXXmlOutput &w, const TMXModelObject &record, bool replaceCreation);

// Children in the order of their `index`; most lists already are.
template<typename List>
void writeChildren(TMXXmlOutput &w, const List &children)
{
    const auto byIndex = [](const TMXModelObject *a, const TMXModelObject *b) { return a->index() < b->index(); };
    if (std::is_sorted(children.begin(), children.end(), byIndex)) {
        for (const TMXModelObject *child : children)
            writeElement(w, *child, false);
        return;
    }
    // Sorts a copy, which leaves the record's own list as it is. Equal indexes keep their list
    // order: 2, 0, 2 is written as 0, then the first 2, then the second.
    List sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(), byIndex);
    for (const TMXModelObject *child : std::as_const(sorted))
        writeElement(w, *child, false);
}

void writeElement(TMXXmlOutput &w, const TMXModelObject &record, bool replaceCreation)
{
    const EntityDescription &entity = record.entity();
    const WritePlan &plan = planFor(entity);
    w.writeStartElement(entity.name());
    QString scratch;
    for (const WritePlan::Attribute &a : plan.attributes) {
        // The stored creation attributes are left out here because new ones follow below, and XML
        // does not allow an attribute twice in one element.
        if (replaceCreation && a.replacedOnSave)
            continue;
        // An attribute without a stored value is omitted, while an empty stored value is still
        // handed to the output. Each value is written before `scratch` goes to the next
        // storedText() call.
        if (const std::optional<QStringView> value = record.storedText(*a.property, scratch))
            w.writeAttribute(a.property->tmxName, *value);
    }
    // Has to come before any text or child, since attributes can only be added while the start tag
    // is open.
    if (replaceCreation) {
        w.writeAttribute(u"creationtool", TMXModelObject::creationTool());
        w.writeAttribute(u"creationtoolversion", TMXModelObject::creationToolVersion());
        w.writeAttribute(u"creationdate", TMXDate::toString(QDateTime::currentDateTimeUtc()));
    }
    if (plan.text) {
        if (const std::optional<QStringView> text = record.storedText(*plan.text, scratch))
            w.writeCharacters(*text);
    }
    for (const PropertyDescription *p : plan.children) {
        // Variants are reached through tuvs() instead of records(); the cast relies on this
        // storage kind being declared for units alone.
        if (p->storage == PropertyDescription::Storage::Variants)
            writeChildren(w, static_cast<const TMXModelObject_TU &>(record).tuvs());
        else
            writeChildren(w, record.records(*p));
    }
    if (plan.isVariant) {
        // Inside seg, indentation would become part of the segment text.
        const bool formatting = w.autoFormatting();
        w.writeStartElement(u"seg");
        w.setAutoFormatting(false);
        const auto &tuv = static_cast<const TMXModelObject_TUV &>(record);
        if (tuv.segTagsKnown())
            TMXSegmentMarkup::writeSegmentContent(w, tuv.segView(), tuv.recordedSegTags());
        else
            TMXSegmentMarkup::writeGuessedSegmentContent(w, tuv.segView());
        // Closed while formatting is still off, or whitespace put before the end tag would count
        // as segment text. The caller's setting is restored only afterwards.
        w.writeEndElement();
        w.setAutoFormatting(formatting);
    }
    w.writeEndElement();
}
} // namespace

// Keeps the stored creation attributes, even for a header, unlike writeFile(), which replaces
// them.
void writeRecord(TMXXmlOutput &writer, const TMXModelObject &record)
{
    writeElement(writer, record, false);
}

bool writeFile(const QString &path, const TMXModelObject_Header &header, const QList<TMXModelObject_TU *> &units,
               QString *errorMessage)
{
    AtomicFileWriter file(path);
    // Units are written to memory and reach the file a few megabytes at a time.
    TMXXmlOutput w;
    // The buffer is emptied whether or not the write succeeded; the result tells the caller to
    // stop.
    const auto flush = [&] {
        const bool ok = file.write(w.data());
        w.data().truncate(0);
        return ok;
    };
    // If opening fails, the start of the document is still built in memory, but the unit loop and
    // the last flush are skipped and the function ends in the error message.
    bool ok = file.open();
    w.writeStartDocument();
    w.writeDTD(u"<!DOCTYPE tmx SYSTEM \"tmx13.dtd\">");
    w.writeStartElement(u"tmx");
    w.writeAttribute(u"version", u"1.3");
    writeElement(w, header, true);
    w.writeStartElement(u"body");
    constexpr qsizetype flushSize = 4 << 20;
    for (auto unit = units.cbegin(); ok && unit != units.cend(); ++unit) {
        writeElement(w, **unit, false);
        // Checked after each whole unit, so the buffer can pass the 4,194,304 mark by up to the
        // size of one unit.
        if (w.data().size() >= flushSize)
            ok = flush(); // on a failure, no point in going on
    }
    w.writeEndElement();
    w.writeEndElement();
    w.data().append('\n');
    // The flush passes on what the loop left in the buffer, including the closing tags, so it must
    // come before the commit. A failure in any earlier step keeps commit() from being called.
    if (ok && flush() && file.commit())
        return true;
    if (errorMessage)
        *errorMessage = Tr::tr("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

} // namespace TMXWriter
