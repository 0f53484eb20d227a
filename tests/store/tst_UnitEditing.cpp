/*
 * Checks record edits on units, variants, notes and properties, and the cutting of pasted text
 * into rows and cells. makeUnits() and addRecord() set up the store, then checkUndo() runs an
 * operation in its own undo group and compares snapshot() lists after the run, the undo and the
 * redo. Such a list ends with a count over the whole store, so expected lists need that line too.
 * The row cutting is tested on plain strings, without units.
 */
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TabSeparatedText.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/UnitOperations.h>

#include <foundation/SortDescriptor.h>
#include <foundation/UndoManager.h>

#include <QTest>

using VariantChoice = UnitOperations::VariantChoice;
// Lets QVariant hold the enum, which addColumn() and QFETCH need to carry a choice from a data row
// to its test. The macro has to stand outside the class and before those uses.
Q_DECLARE_METATYPE(UnitOperations::VariantChoice)

/*
 * The record changes of the editor's hand edits: variants deleted by kind, with or without the
 * units they empty; notes and properties deleted and added. Each is undone exactly.
 */
class tst_UnitEditing : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // Units with variants given as "code=text", numbered from 0, tuid 100 and up.
    QList<TMXModelObject_TU *> makeUnits(const QList<QStringList> &variantsPerUnit)
    {
        QList<TMXModelObject_TU *> made;
        for (const QStringList &variants : variantsPerUnit) {
            const qint64 index = made.size();
            TMXModelObject_TU *tu = addUnit(*m_store, m_header, index, QString::number(index + 100));
            qint64 n = 0;
            for (const QString &v : variants) {
                const qsizetype eq = v.indexOf(u'=');
                addVariant(*m_store, tu, v.left(eq), eq >= 0 ? v.mid(eq + 1) : QString(), n++);
            }
            made.append(tu);
        }
        return made;
    }

    QList<TMXModelObject_TU *> units() const
    {
        QList<TMXModelObject_TU *> all;
        for (TMXModelObject *r : m_store->fetch(m_store->model().tu(), {}, {SortDescriptor(QStringLiteral("index"))}))
            all.append(static_cast<TMXModelObject_TU *>(r));
        return all;
    }

    static QString notesOf(const TMXModelObject &record)
    {
        QList<TMXModelObject *> notes = record.records(u"notes");
        // Sorting by index keeps the result independent of the order in which records() hands the
        // notes over.
        std::stable_sort(notes.begin(), notes.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
        QStringList texts;
        for (const TMXModelObject *note : notes)
            texts << QStringLiteral("%1:%2").arg(note->index()).arg(note->value(u"nodeValue").toString());
        return texts.join(u',');
    }

    // "index:tuid[code=text,...]{notes}" per live unit; the store's live notes and props counted
    // last, so that one left without its container shows.
    QStringList snapshot() const
    {
        QStringList rows;
        for (const TMXModelObject_TU *tu : units()) {
            QStringList cells;
            // A variant without text prints as "code=" here, the same as one with an empty text.
            for (const TMXModelObject_TUV *tuv : variantsByIndex(tu))
                cells << tuv->xml__lang() + u'=' + tuv->segValue();
            rows << QStringLiteral("%1:%2[%3]{%4}")
                        .arg(tu->index())
                        .arg(tu->value(u"tuid").toString(), cells.join(u','), notesOf(*tu));
        }
        rows << QStringLiteral("notes %1 props %2")
                    .arg(m_store->count(m_store->model().note()))
                    .arg(m_store->count(m_store->model().prop()));
        return rows;
    }

    void checkUndo(const std::function<void()> &operation, const QStringList &after)
    {
        // Units, notes and properties must be in place before the call, since undo has to lead
        // back to this state. The stack is then cleared so that undo() reverses the one group
        // opened below.
        const QStringList before = snapshot();
        m_store->undoManager()->removeAllActions();
        m_store->beginUndoGroup(QStringLiteral("Operation"));
        operation();
        m_store->endUndoGroup();
        QCOMPARE(snapshot(), after);
        m_store->undoManager()->undo();
        QCOMPARE(snapshot(), before);
        m_store->undoManager()->redo();
        QCOMPARE(snapshot(), after);
    }

    TMXModelObject *addRecord(TMXModelObject &container, QStringView key, const QString &text, qint64 index)
    {
        // The key decides both the kind of record and the list it joins; a key other than "notes"
        // makes a property. Tests call this before checkUndo(), so the new record is part of the
        // state that undo must restore.
        TMXModelObject *r = m_store->insertNewRecord(key == u"notes" ? m_store->model().note() : m_store->model().prop());
        r->setPrimitiveValue(u"nodeValue", text);
        r->setPrimitiveValue(u"index", index);
        if (key == u"props")
            r->setPrimitiveValue(u"type", QStringLiteral("x-kind"));
        container.addRecord(key, r);
        return r;
    }

private Q_SLOTS:
    void init() { makeStore(StoreUndo::GroupsOpenedByTest, QStringLiteral("en"), QStringLiteral("de")); }

    void cleanup()
    {
        m_store.reset();
        QCoreApplication::processEvents();
    }

    void removeChosenVariants_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<VariantChoice>("choice");
        QTest::addColumn<bool>("deleteEmptied");
        QTest::addColumn<QStringList>("after");
        const QStringList rest{"notes 0 props 0"};
        QTest::newRow("all, units stay") << "en" << "de" << VariantChoice::All << false
                                         << QStringList{"0:100[]{}", "1:101[]{}", "2:102[en=keep]{}"} + rest;
        // The first two units lose their last variant and go. The third moves from index 2 to 0
        // and still carries tuid 102.
        QTest::newRow("all, units go, the rest renumbered")
            << "en" << "de" << VariantChoice::All << true << QStringList{"0:102[en=keep]{}"} + rest;
        // The first unit has nothing but en and de and goes; the second keeps fr=c and moves from
        // index 1 to 0.
        QTest::newRow("source and target, an emptied unit goes, one with a third language stays")
            << "en" << "de" << VariantChoice::SourceAndTarget << true
            << QStringList{"0:101[fr=c]{}", "1:102[en=keep]{}"} + rest;
        // The same variant for both: the unit's other variant must survive, and so must the unit.
        QTest::newRow("source and target are one variant")
            << "en" << "en" << VariantChoice::SourceAndTarget << true
            << QStringList{"0:100[de=a]{}", "1:101[de=b,fr=c]{}", "2:102[en=keep]{}"} + rest;
        // "EN" and "DE" find "en" and "de", so fr=c is the one variant deleted. No unit is
        // emptied, and all three keep their index.
        QTest::newRow("not source and target, codes ignoring case")
            << "EN" << "DE" << VariantChoice::NotSourceAndTarget << true
            << QStringList{"0:100[en=a,de=a]{}", "1:101[en=b,de=b]{}", "2:102[en=keep]{}"} + rest;
        QTest::newRow("not source and target without document languages deletes nothing")
            << "" << "" << VariantChoice::NotSourceAndTarget << true
            << QStringList{"0:100[en=a,de=a]{}", "1:101[en=b,de=b,fr=c]{}", "2:102[en=keep]{}"} + rest;
    }

    void removeChosenVariants()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(VariantChoice, choice);
        QFETCH(bool, deleteEmptied);
        QFETCH(QStringList, after);
        // Replaces the languages that init() gave the document, since the choice is resolved
        // against the header.
        m_header->setPrimitiveValue(u"sourceLanguage", source);
        m_header->setPrimitiveValue(u"targetLanguage", target);
        const QList<TMXModelObject_TU *> made =
            makeUnits({{"en=a", "de=a"}, {"en=b", "de=b", "fr=c"}, {"en=keep"}});
        // Just the first two units are handed over. The third holds an English variant as well and
        // must keep it, whatever the choice; its index alone may change.
        checkUndo([&] { UnitOperations::removeChosenVariants(made.first(2), choice, deleteEmptied); }, after);
    }

    void chosenVariantsAreDistinct()
    {
        // With the source "en" from init() and the target "EN", both languages find the same
        // variant. It must be listed once, hence a size of 1 and not 2.
        m_header->setPrimitiveValue(u"targetLanguage", QStringLiteral("EN"));
        const QList<TMXModelObject_TU *> made = makeUnits({{"en=a", "de=b"}});
        QCOMPARE(UnitOperations::chosenVariants(*made.first(), VariantChoice::SourceAndTarget).size(), 1);
    }

    // Cleared notes and props leave the store with their container, and come back with undo.
    void deleteNotesAndProperties()
    {
        const QList<TMXModelObject_TU *> made = makeUnits({{"en=a", "de=a"}});
        TMXModelObject_TU *tu = made.first();
        addRecord(*tu, u"notes", QStringLiteral("first"), 0);
        addRecord(*tu, u"notes", QStringLiteral("second"), 1);
        // The property hangs on a variant, the notes on the unit. Clearing the unit's notes must
        // therefore leave "props 1", and the second step, aimed at the variant, brings it to 0.
        addRecord(*tu->tuvs().first(), u"props", QStringLiteral("p"), 0);
        checkUndo([&] { UnitOperations::deleteNotes(*tu); }, {"0:100[en=a,de=a]{}", "notes 0 props 1"});
        checkUndo([&] { UnitOperations::deleteProperties(*tu->tuvs().first()); },
                  {"0:100[en=a,de=a]{}", "notes 0 props 0"});
    }

    void addNotes_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("after");
        // The kept note has index 0, so N1 and N2 get 1 and 2. The store then holds the kept note
        // plus two new ones in each of two units, 5 in all.
        QTest::newRow("added after the ones that stay")
            << false << QStringList{"0:100[en=a]{0:kept,1:N1,2:N2}", "1:101[en=b]{0:N1,1:N2}", "notes 5 props 0"};
        // The old note must leave the store and not just the unit: two notes in two units make 4.
        QTest::newRow("replacing, the old ones deleted")
            << true << QStringList{"0:100[en=a]{0:N1,1:N2}", "1:101[en=b]{0:N1,1:N2}", "notes 4 props 0"};
    }

    void addNotes()
    {
        QFETCH(bool, replace);
        QFETCH(QStringList, after);
        const QList<TMXModelObject_TU *> made = makeUnits({{"en=a"}, {"en=b"}});
        addRecord(*made.first(), u"notes", QStringLiteral("kept"), 0);
        const QList<QVariantMap> notes{{{"nodeValue", "N1"}, {"xml__lang", "en"}}, {{"nodeValue", "N2"}}};
        checkUndo([&] {
            for (TMXModelObject_TU *tu : made)
                UnitOperations::addNotes(*tu, notes, replace);
        }, after);
        // The snapshot leaves out a note's language, so it is read here, from the second unit
        // after the redo.
        const TMXModelObject *added = units().last()->records(u"notes").first();
        QCOMPARE(added->value(u"xml__lang").toString(), QStringLiteral("en"));
    }

    void pasteableRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        // The closing CR LF ends the second row and does not open a third, empty one.
        QTest::newRow("CR LF is one break") << "a\tb\r\nc\td\r\n" << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        // Carriage return, line separator, paragraph separator and next line each end a row, as a
        // line feed does.
        QTest::newRow("CR alone, LS, PS, NEL")
            << QStringLiteral("a\rb\u2028c\u2029d\u0085e") << QList<QStringList>{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}};
        QTest::newRow("a blank line in the middle stays a row") << "a\n\nb" << QList<QStringList>{{"a"}, {""}, {"b"}};
        // The backslash and the "t" are two characters and must not turn into a tab. The real tab
        // at the end opens a second, empty cell.
        QTest::newRow("cells as they are") << "x\\ty\t" << QList<QStringList>{{"x\\ty", ""}};
        QTest::newRow("nothing") << "" << QList<QStringList>{};
    }

    void pasteableRows()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(TabSeparatedText::pasteableRows(text), rows);
    }
};

TARVEL_TEST_CLASS(tst_UnitEditing)

#include "tst_UnitEditing.moc"
