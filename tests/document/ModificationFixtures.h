/*
 * Builds a document from a string of TMX units and renders it back as plain lines, so that a test
 * can compare a whole document before and after a command. Memory writes the units to a file and
 * has the document read it; dump then gives one line per unit, putting the unit and its variants
 * through attributesOf. Announcements listens to the store beside this and counts changed values.
 */
#pragma once

#include "DocumentFixtures.h"

#include <store/EntityDescription.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace ModificationFixtures {

// A document read from TMX whose body is `units` (the <tu> elements), source English, target German.
class Memory
{
public:
    // Returns only after the read has ended, so units() can be used at once; a read that fails
    // stops the test run through qFatal.
    explicit Memory(const QByteArray &units, const QByteArray &srclang = "en")
    {
        const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n<header "
                                "creationtool=\"t\" creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" "
                                "adminlang=\"en\" srclang=\""
            + srclang + "\" datatype=\"plaintext\"/>\n<body>\n" + units + "\n</body>\n</tmx>\n";
        path = DocumentFixtures::writeFile(QDir(dir.path()), QStringLiteral("memory.tmx"), text);
        if (!DocumentFixtures::openWhole(document, path))
            qFatal("the fixture memory cannot be read");
        // What the read left pending is dealt with here, before a test takes its first dump or
        // starts counting signals.
        document.store()->processPendingChanges();
    }

    QList<TMXModelObject_TU *> units() const { return document.allTUs(); }

    // Declared before the document, so it is destroyed after it: the file's directory outlives the
    // document that was read from it.
    QTemporaryDir dir;
    QString path;
    TMXDocument document;
};

// Units of `count` in English and German, «Source N» and «Ziel N».
inline QByteArray plainUnits(int count)
{
    QByteArray units;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        units += "<tu tuid=\"" + n + "\"><tuv xml:lang=\"en\"><seg>Source " + n + "</seg></tuv><tuv xml:lang=\"de\"><seg>Ziel "
            + n + "</seg></tuv></tu>\n";
    }
    return units;
}

inline QString attributesOf(const TMXModelObject &record)
{
    QStringList parts;
    for (const QString key : {"tuid", "datatype", "creationtool", "creationid", "changeid"}) {
        // One key list serves units and variants, so a key that the record's entity lacks is
        // passed over before its value is asked for.
        if (!record.entity().attribute(key))
            continue;
        const QVariant value = record.value(key);
        if (!value.toString().isEmpty())
            parts << key + u'=' + value.toString();
    }
    for (const TMXModelObject *note : record.records(u"notes"))
        parts << QStringLiteral("note=") + note->value(u"nodeValue").toString();
    for (const TMXModelObject *prop : record.records(u"props"))
        parts << QStringLiteral("prop:") + prop->value(u"type").toString() + u'=' + prop->value(u"nodeValue").toString();
    return parts.join(u' ');
}

// Every unit, its attributes, notes and props and its variants' in a line each: what any command may change.
inline QStringList dump(const TMXDocument &document)
{
    QStringList lines;
    for (const TMXModelObject_TU *unit : document.allTUs()) {
        QString line = attributesOf(*unit);
        for (const TMXModelObject_TUV *tuv : unit->tuvs()) {
            // The separator precedes each variant, so a unit without attributes gives a line that
            // starts with it, as in " | en:a".
            line += QStringLiteral(" | ") + tuv->xml__lang() + u':' + tuv->segValue();
            const QString attributes = attributesOf(*tuv);
            if (!attributes.isEmpty())
                line += QStringLiteral(" (") + attributes + u')';
        }
        lines << line;
    }
    return lines;
}

// Counts the store's announcements of changed values while it lives.
struct Announcements : QObject
{
    explicit Announcements(RecordStore *store)
    {
        // With this object as context the connection ends when it is destroyed, so the lambda
        // cannot touch a dead counter.
        connect(store, &RecordStore::recordDidChange, this, [this] { ++count; });
    }
    qint64 count = 0;
};

} // namespace ModificationFixtures
