/*
 * Drives the menu actions of a document window on a small translation memory and checks what
 * becomes of the records, the undo step and the selection. A test opens a file through the
 * controller, selects rows in the tables, triggers an action by name and compares the document,
 * flattened to one short string per unit, with the expected strings. Most go through one shared
 * check that runs the command, undoes it and redoes it. The controller is made anew for each test,
 * while the settings are shared by the process and are put back after it.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"
#include <RecordFixtures.h>

#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <foundation/ListController.h>
#include <foundation/Predicate.h>
#include <foundation/Settings.h>
#include <foundation/UndoManager.h>
#include <store/RecordClipboard.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace DocumentFixtures;
using namespace EditorFixtures;

namespace {
// Five units: 1 and 2 in English and German, 3 also in French with a note, 4 only in English,
// 5 in German and English with a unit property and a variant note.
const QByteArray s_memory = R"(<?xml version="1.0" encoding="UTF-8"?>
<tmx version="1.4"><header creationtool="t" creationtoolversion="1" segtype="sentence" o-tmf="none"
 adminlang="en" srclang="en" datatype="plaintext"/>
<body>
<tu tuid="1" creationid="ann"><tuv xml:lang="en"><seg>One</seg></tuv><tuv xml:lang="de"><seg>Eins</seg></tuv></tu>
<tu tuid="2"><tuv xml:lang="en"><seg>Two</seg></tuv><tuv xml:lang="de"><seg>Zwei</seg></tuv></tu>
<tu tuid="3"><note>old</note><tuv xml:lang="en"><seg>Three</seg></tuv><tuv xml:lang="de"><seg>Drei</seg></tuv><tuv xml:lang="fr"><seg>Trois</seg></tuv></tu>
<tu tuid="4"><tuv xml:lang="en"><seg>Four</seg></tuv></tu>
<tu tuid="5"><prop type="x-p">v</prop><tuv xml:lang="de"><note>n</note><seg>Fünf</seg></tuv><tuv xml:lang="en"><seg>Five</seg></tuv></tu>
</body></tmx>
)";

// Joins the texts of the child records under the given key with a plus sign, so notes "old", "A"
// and "B" read "old+A+B". It serves properties as well as notes, since both keep their text in
// nodeValue. No children gives an empty string.
QString notesOf(const TMXModelObject &record, QStringView key)
{
    QList<TMXModelObject *> notes = record.records(key);
    // The order of the returned list is not relied on; the index of a note decides its place.
    // Sorting a list of pointers leaves the record itself untouched.
    std::stable_sort(notes.begin(), notes.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
    QStringList texts;
    for (const TMXModelObject *note : notes)
        texts << note->value(u"nodeValue").toString();
    return texts.join(u'+');
}

// "tuid[code=text,...]" per unit by index, with "{notes}", "(props)" and "<creationid>" where
// there are any; each variant with its notes the same way.
QStringList snapshot(TMXDocument &document)
{
    // The strings are what the tests compare, so a change of format here has to be made in the
    // expected rows too. Variant properties, property types and unit attributes other than tuid
    // and creationid are not part of them.
    QStringList rows;
    for (const TMXModelObject_TU *tu : document.allTUs()) {
        QStringList cells;
        for (const TMXModelObject_TUV *tuv : variantsByIndex(tu)) {
            const QString notes = notesOf(*tuv, u"notes");
            // The braces appear only when there are notes, so the German variant of unit 5 gives
            // "de=Fünf{n}" and its English one plain "en=Five".
            cells << tuv->xml__lang() + u'=' + tuv->segValue() + (notes.isEmpty() ? QString() : u'{' + notes + u'}');
        }
        // A unit without tuid and variants comes out as "[]", which is how the tests recognise a
        // newly inserted one.
        QString row = tu->value(u"tuid").toString() + u'[' + cells.join(u',') + u']';
        if (const QString notes = notesOf(*tu, u"notes"); !notes.isEmpty())
            row += u'{' + notes + u'}';
        // Only the value is shown: the property of type x-p on unit 5 adds "(v)".
        if (const QString props = notesOf(*tu, u"props"); !props.isEmpty())
            row += u'(' + props + u')';
        if (const QString creator = tu->value(u"creationid").toString(); !creator.isEmpty())
            row += u'<' + creator + u'>';
        rows << row;
    }
    return rows;
}

// An editor open in the table's cells.
bool isEditing(const QTableView &table)
{
    // An item view places its cell editors directly in the viewport, so a visible direct child
    // means an open editor. Hidden children are left out, as are widgets nested inside an editor.
    const QList<QWidget *> children = table.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget *w) { return w->isVisible(); });
}

// Names records by their tuid, in the order given, so that selections can be compared as text
// instead of by pointer. A unit without a tuid gives an empty string.
QStringList tuids(const QList<TMXModelObject *> &records)
{
    QStringList ids;
    for (const TMXModelObject *r : records)
        ids << r->value(u"tuid").toString();
    return ids;
}
} // namespace

/*
 * The editing and clipboard commands of a document window: the records each changes, its undo
 * name, and a single undo that gives back the records and the selection exactly.
 */
class tst_EditingCommands : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Made by init and dropped by cleanup, so no window or undo history passes from one test or
    // data row to the next.
    std::unique_ptr<DocumentController> m_controller;

    // Writes the content to a file, opens it and returns once it has been read, with English as
    // source and German as target. The result is null when no window was opened, so callers verify
    // it before use.
    DocumentWindow *open(const QString &name, const QByteArray &content = s_memory)
    {
        DocumentWindow *window = m_controller->openDocument(writeFile(QDir(m_dir.path()), name, content));
        // Reading can go on after openDocument returns; without the wait a snapshot could see only
        // part of the units.
        if (window && window->document()->isImporting())
            waitForRead(*window->document());
        if (window) {
            // Set explicitly because the commands on source, target and other languages depend on
            // both, as do the first two columns of the units table.
            window->document()->setSourceLanguage(QStringLiteral("en"));
            window->document()->setTargetLanguage(QStringLiteral("de"));
        }
        return window;
    }

    static QAction *action(DocumentWindow &window, const QString &name)
    {
        QAction *found = window.findChild<QAction *>(name);
        // A missing action ends the whole run with its name, which spares the callers a null check
        // on each use.
        if (!found)
            qFatal("no action %s", qPrintable(name));
        return found;
    }

    // Selects the rows of the table as a user would.
    static void selectRows(DocumentWindow &window, const QList<int> &rows)
    {
        QTableView *table = window.unitsTable();
        table->clearSelection();
        // Select without a clear flag adds to what is selected, so separate rows such as 0 and 2
        // end up selected together. An empty list leaves nothing selected.
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static QList<int> tableRows(QTableView *table)
    {
        QList<int> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows << index.row();
        // The selection model gives rows in no promised order, so they are sorted before being
        // compared with plain lists.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The selection as the list controller holds it, turned into int rows so that it can be
    // compared directly with tableRows.
    static QList<int> listRows(const ListController &list)
    {
        QList<int> rows;
        for (qsizetype row : list.selectionIndexes())
            rows << int(row);
        return rows;
    }

    // The command's records and undo name; undo gives back records and selection, redo the change.
    void checkCommand(DocumentWindow &window, const QString &command, const QStringList &after, const QString &undoName)
    {
        TMXDocument &document = *window.document();
        // Taken after the caller has made its selection and set its switches, since this is the
        // state that undo has to restore.
        const QStringList before = snapshot(document);
        const QStringList selectedBefore = tuids(window.unitsController()->selectedRecords());
        action(window, command)->trigger();
        QCOMPARE(snapshot(document), after);
        QAction *undo = action(window, QStringLiteral("undoAction"));
        // The menu text carries the step's name, for example "Undo Delete notes", so this also
        // shows that the command registered its own step.
        QCOMPARE(undo->text(), QStringLiteral("Undo ") + undoName);
        undo->trigger();
        // One undo has to be enough: a command that split its work over several steps would still
        // differ from the first snapshot here.
        QCOMPARE(snapshot(document), before);
        // The selection may come back only after events have run, so this check retries for a
        // while instead of comparing once.
        QTRY_COMPARE(tuids(window.unitsController()->selectedRecords()), selectedBefore);
        // The controller and the table each hold a selection; both have to point at the same rows
        // after the undo.
        QTRY_COMPARE(tableRows(window.unitsTable()), listRows(*window.unitsController()));
        // The helper ends with the command redone, so whatever a caller checks afterwards sees the
        // changed document and not the original.
        action(window, QStringLiteral("redoAction"))->trigger();
        QCOMPARE(snapshot(document), after);
    }

    static void setClipboardText(const QString &text)
    {
        // The clipboard takes ownership of the data object, so it is not deleted here. It holds
        // text alone and no records.
        auto *data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_controller = std::make_unique<DocumentController>();
    }

    void cleanup()
    {
        m_controller.reset();
        Settings &settings = Settings::shared();
        // Settings outlive the controller. The add notes dialog, for one, stores its choices
        // there, and they would otherwise become the starting point of the next test.
        for (const char *key : {"tableClickMoves", "addNoteAffects", "addNoteMode", "pasteNotesToAdd", "trimWhitespace",
                                "replaceDroppedTuvsWithSameLanguage"})
            settings.resetToFactoryValue(QLatin1String(key));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("deleteEmptied");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("undoName");
        // Units that a command must leave alone appear in the rows below by these names, so the
        // literal strings are the ones that change. Row numbers start at 0: row 1 is unit 2.
        const QString one = "1[en=One,de=Eins]<ann>", two = "2[en=Two,de=Zwei]",
                      three = "3[en=Three,de=Drei,fr=Trois]{old}", four = "4[en=Four]",
                      five = "5[de=Fünf{n},en=Five](v)";
        QTest::newRow("insert after") << "insertUnitAfterAction" << false << QList<int>{1}
                                      << QStringList{one, two, "[]", three, four, five} << "Insert translation unit";
        QTest::newRow("insert before") << "insertUnitBeforeAction" << false << QList<int>{1}
                                       << QStringList{one, "[]", two, three, four, five} << "Insert translation unit";
        // With no selected unit to go before, the new one takes the first place, ahead of unit 1.
        QTest::newRow("insert with nothing selected goes first")
            << "insertUnitBeforeAction" << false << QList<int>{} << QStringList{"[]", one, two, three, four, five}
            << "Insert translation unit";
        // Rows 0 and 2 are not adjacent, so unit 2 between them has to survive.
        QTest::newRow("delete units") << "deleteUnitsAction" << false << QList<int>{0, 2}
                                      << QStringList{two, four, five} << "Delete translation units";
        // With the switch off, units 1 and 4 stay behind empty, and unit 1 keeps its tuid and
        // creationid.
        QTest::newRow("all variants, units stay") << "deleteAllVariantsAction" << false << QList<int>{0, 3}
                                                  << QStringList{"1[]<ann>", two, three, "4[]", five}
                                                  << "Delete all variants";
        // The same rows with the switch on: both units have lost their last variant and go too,
        // within the same undo step.
        QTest::newRow("all variants with their units") << "deleteAllVariantsAction" << true << QList<int>{0, 3}
                                                       << QStringList{two, three, five} << "Delete all variants";
        // Unit 2 loses both variants and unit 4 its only one, so both are removed. Unit 3 still
        // has French and therefore stays, along with its note.
        QTest::newRow("source and target with emptied units")
            << "deleteSourceAndTargetVariantsAction" << true << QList<int>{1, 2, 3}
            << QStringList{one, "3[fr=Trois]{old}", five} << "Delete source and target variants";
        // Only French is neither source nor target. Unit 4 has nothing to lose and stays even with
        // the switch on, because it still has its English variant.
        QTest::newRow("other languages") << "deleteOtherVariantsAction" << true << QList<int>{2, 3}
                                         << QStringList{one, two, "3[en=Three,de=Drei]{old}", four, five}
                                         << "Delete variants of other languages";
        // Notes of the unit and notes of its variants are separate: unit 3 loses "old", while "n"
        // on the German variant of unit 5 stays.
        QTest::newRow("notes of units") << "deleteNotesOfUnitsAction" << false << QList<int>{2, 4}
                                        << QStringList{one, two, "3[en=Three,de=Drei,fr=Trois]", four, five}
                                        << "Delete notes";
        // The reverse of the row above: "n" goes from the variant of unit 5 and the unit note
        // "old" stays.
        QTest::newRow("notes of variants") << "deleteNotesOfVariantsAction" << false << QList<int>{2, 4}
                                           << QStringList{one, two, three, four, "5[de=Fünf,en=Five](v)"}
                                           << "Delete notes";
        // The property goes from unit 5, but the note on its German variant is no property and
        // stays.
        QTest::newRow("properties of units and variants")
            << "deletePropertiesOfUnitsAndVariantsAction" << false << QList<int>{4}
            << QStringList{one, two, three, four, "5[de=Fünf{n},en=Five]"} << "Delete properties";
        // The strings now begin with the bracket because tuid is an attribute too; creationid goes
        // with it. The variants keep their language and text.
        QTest::newRow("attributes of units") << "deleteAttributesOfUnitsAction" << false << QList<int>{0, 1}
                                             << QStringList{"[en=One,de=Eins]", "[en=Two,de=Zwei]", three, four, five}
                                             << "Delete attributes";
    }

    void commands()
    {
        QFETCH(QString, command);
        QFETCH(bool, deleteEmptied);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, after);
        QFETCH(QString, undoName);
        DocumentWindow *window = open(QStringLiteral("commands.tmx"));
        QVERIFY(window);
        // Set for both values, so the outcome does not hang on the state the window starts with.
        action(*window, QStringLiteral("deleteEmptiedUnitsAction"))->setChecked(deleteEmptied);
        selectRows(*window, rows);
        checkCommand(*window, command, after, undoName);
    }

    // The variants chosen in the variants list, and only those.
    void deleteSelectedVariants()
    {
        DocumentWindow *window = open(QStringLiteral("variants.tmx"));
        QVERIFY(window);
        // The variants list shows the variants of the selected unit, so the unit is chosen first.
        // Row 2 in that list is then the French variant of unit 3.
        selectRows(*window, {2});
        window->variantsTable()->selectRow(2);
        // Makes sure that the choice in the table has reached the controller, and that it is a
        // single variant, before the command runs.
        QCOMPARE(window->variantsController()->selectedObjects().size(), 1);
        checkCommand(*window, QStringLiteral("deleteSelectedVariantsAction"),
                     {"1[en=One,de=Eins]<ann>", "2[en=Two,de=Zwei]", "3[en=Three,de=Drei]{old}", "4[en=Four]",
                      "5[de=Fünf{n},en=Five](v)"},
                     QStringLiteral("Delete variants"));
    }

    // Commands on the selection do nothing (and leave no undo step) without one.
    void nothingSelected()
    {
        DocumentWindow *window = open(QStringLiteral("none.tmx"));
        QVERIFY(window);
        const QStringList before = snapshot(*window->document());
        for (const char *name : {"deleteUnitsAction", "deleteAllVariantsAction", "deleteNotesOfUnitsAction",
                                 "deleteSelectedVariantsAction", "pasteVariantsAction"})
            action(*window, QLatin1String(name))->trigger();
        QCOMPARE(snapshot(*window->document()), before);
        // This holds only if opening the file and setting the two languages leave no undo step
        // either.
        QVERIFY(!window->document()->undoManager()->canUndo());
    }

    // Variants of other languages where the units have none: nothing to undo either.
    void deletingNoVariantLeavesNoUndoStep()
    {
        DocumentWindow *window = open(QStringLiteral("nothing.tmx"));
        QVERIFY(window);
        // Units 1 and 2 have just English and German, which are the source and target here, so the
        // command finds no variant to delete.
        selectRows(*window, {0, 1});
        action(*window, QStringLiteral("deleteOtherVariantsAction"))->trigger();
        QVERIFY(!window->document()->undoManager()->canUndo());
    }

    // Units copied in one window are pasted after the selection in another, renumbered; undo
    // takes them out and gives the selection back.
    void copyAndPasteUnitsBetweenWindows()
    {
        DocumentWindow *from = open(QStringLiteral("from.tmx"));
        DocumentWindow *into = open(QStringLiteral("into.tmx"), tmx(4));
        QVERIFY(from && into);
        selectRows(*from, {1, 2});
        action(*from, QStringLiteral("copyAction"))->trigger();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(RecordClipboard::pasteboardContainsDataForCreationOfEntity(data, QStringLiteral("tu")));
        // The text form has a column per language, with upper-case codes in alphabetical order.
        // Unit 2 has no French, so its line ends in a tab with an empty cell after it.
        QCOMPARE(data->text(), QStringLiteral("DE\tEN\tFR\nZwei\tTwo\t\nDrei\tThree\tTrois"));

        // With rows 0 and 1 selected, the units go in after the last one, at positions 2 and 3.
        // They keep their tuids, so 2 and 3 each occur twice in the result.
        selectRows(*into, {0, 1});
        checkCommand(*into, QStringLiteral("pasteUnitsAction"),
                     {"1[en=Source 1,de=Ziel 1]", "2[en=Source 2,de=Ziel 2]", "2[en=Two,de=Zwei]",
                      "3[en=Three,de=Drei,fr=Trois]{old}", "3[en=Source 3,de=Ziel 3]", "4[en=Source 4,de=Ziel 4]"},
                     QStringLiteral("Paste translation units"));
        QList<qint64> indexes;
        for (const TMXModelObject_TU *tu : into->document()->allTUs())
            indexes << tu->index();
        // The pasted units take indexes 2 and 3, and the former 2 and 3 move up to 4 and 5,
        // without gaps or duplicates.
        QCOMPARE(indexes, (QList<qint64>{0, 1, 2, 3, 4, 5}));
        // After the redo that ends checkCommand, the pasted units are the ones selected.
        QTRY_COMPARE(tableRows(into->unitsTable()), (QList<int>{2, 3}));
    }

    // With a filter on, the pasted units go after the selected unit's own place in the file.
    void pasteWhileFiltered()
    {
        DocumentWindow *window = open(QStringLiteral("filtered.tmx"));
        QVERIFY(window);
        // Unit 4 is copied before the filter is set, because "Four" does not begin with T and
        // would no longer be in the table.
        selectRows(*window, {3});
        action(*window, QStringLiteral("copyAction"))->trigger();
        RecordListController *units = window->unitsController();
        units->setFilterPredicate(Predicate::compare(QStringLiteral("sourceLanguageText"),
                                                     Predicate::StringOperator::BeginsWith, QStringLiteral("T")));
        QCOMPARE(units->arrangedObjects().size(), 2); // Two, Three
        // Row 0 of the filtered table is unit 2, whose place in the file is 1. Using the table row
        // as the file position would put the copy after unit 1 instead.
        selectRows(*window, {0});
        action(*window, QStringLiteral("pasteUnitsAction"))->trigger();
        // Compared on the document, not on the filtered list, since the pasted "Four" does not
        // match the filter.
        QCOMPARE(snapshot(*window->document()),
                 (QStringList{"1[en=One,de=Eins]<ann>", "2[en=Two,de=Zwei]", "4[en=Four]",
                              "3[en=Three,de=Drei,fr=Trois]{old}", "4[en=Four]", "5[de=Fünf{n},en=Five](v)"}));
    }

    void tabSeparatedCopies_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QString>("text");
        // A single language gives bare lines without a header. The blanks around "One" are kept
        // because trimming is off.
        QTest::newRow("source") << "copyTabbedSourceAction" << false << " One \nTwo";
        QTest::newRow("target, trimmed") << "copyTabbedTargetAction" << true << "Eins\nZwei";
        // Here the trim shows: the source is stored as " One " and is copied as "One". Source
        // comes before target, whatever the alphabet says.
        QTest::newRow("source and target under their codes") << "copyTabbedSourceAndTargetAction" << true
                                                              << "EN\tDE\nOne\tEins\nTwo\tZwei";
        QTest::newRow("source and target command") << "copySourceAndTargetAction" << false
                                                   << "EN\tDE\n One \tEins\nTwo\tZwei";
        // Unlike the source and target copies, the columns follow the language codes, so DE comes
        // before EN.
        QTest::newRow("all variants") << "copyTabbedAllVariantsAction" << false << "DE\tEN\nEins\t One \nZwei\tTwo";
    }

    // Text only: no records that a paste would take for units.
    void tabSeparatedCopies()
    {
        QFETCH(QString, command);
        QFETCH(bool, trim);
        QFETCH(QString, text);
        QByteArray memory = s_memory;
        // Puts blanks around one source text, without which trimmed and untrimmed copies would
        // look the same.
        memory.replace("<seg>One</seg>", "<seg> One </seg>");
        DocumentWindow *window = open(QStringLiteral("tabbed.tmx"), memory);
        QVERIFY(window);
        action(*window, QStringLiteral("tabbedTrimAction"))->setChecked(trim);
        selectRows(*window, {0, 1});
        action(*window, command)->trigger();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), text);
        QVERIFY(!RecordClipboard::pasteboardContainsDataForCreationOfEntity(data, QStringLiteral("tu")));
    }

    void pasteVariants_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("unit");
        // The pasted variant comes last, after the German one that was already there, so the unit
        // has two of the same language.
        QTest::newRow("added beside the one of its language") << false << "2[en=Two,de=Zwei,de=Eins]";
        QTest::newRow("replacing the one of its language") << true << "2[en=Two,de=Eins]";
    }

    void pasteVariants()
    {
        QFETCH(bool, replace);
        QFETCH(QString, unit);
        DocumentWindow *window = open(QStringLiteral("pasteVariants.tmx"));
        QVERIFY(window);
        action(*window, QStringLiteral("replaceSameLanguageAction"))->setChecked(replace);
        selectRows(*window, {0});
        window->variantsTable()->selectRow(1);
        // The copy action is the same one that copies units; with the focus in the variants table
        // it takes the selected variant, as the check for "tuv" confirms.
        window->variantsTable()->setFocus();
        action(*window, QStringLiteral("copyAction"))->trigger();
        QVERIFY(RecordClipboard::pasteboardContainsDataForCreationOfEntity(QGuiApplication::clipboard()->mimeData(),
                                                                           QStringLiteral("tuv")));
        selectRows(*window, {1});
        // The expected result is the present state with one row exchanged, so a paste that touched
        // another unit would fail too.
        QStringList after = snapshot(*window->document());
        after[1] = unit;
        checkCommand(*window, QStringLiteral("pasteVariantsAction"), after, QStringLiteral("Paste variants"));
    }

    // Text from another program, with CR LF line ends, makes a unit per row and no empty ones.
    void pasteTextAsUnits()
    {
        DocumentWindow *window = open(QStringLiteral("text.tmx"));
        QVERIFY(window);
        // The first column is the source and the second the target. The last line ends in CR LF as
        // well, so the nothing after it must not become a third unit, and no CR may stay in
        // "Sechs".
        setClipboardText(QStringLiteral("Six\tSechs\r\nSeven\tSieben\r\n"));
        selectRows(*window, {0});
        QStringList after = snapshot(*window->document());
        // The new units follow the selected unit 1 in the order of the text, and have no tuid.
        after.insert(1, QStringLiteral("[en=Six,de=Sechs]"));
        after.insert(2, QStringLiteral("[en=Seven,de=Sieben]"));
        checkCommand(*window, QStringLiteral("pasteTextAsUnitsAction"), after,
                     QStringLiteral("Paste text as translation units"));
    }

    void addNotesDialog_data()
    {
        // Both numbers are positions in the dialog's combo boxes: 0 and 0 add to the selected
        // units, 2 and 1 replace in all units.
        QTest::addColumn<int>("affects");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("after");
        const QString one = "1[en=One,de=Eins]<ann>", two = "2[en=Two,de=Zwei]", four = "4[en=Four]",
                      five = "5[de=Fünf{n},en=Five](v)";
        // New notes follow the existing one in unit 3; unit 4 had none and gets just the two.
        QTest::newRow("added to the selected units")
            << 0 << 0
            << QStringList{one, two, "3[en=Three,de=Drei,fr=Trois]{old+A+B}", "4[en=Four]{A+B}", five};
        // Units outside the selection are changed too, and "old" is gone from unit 3. The variant
        // note "n" in unit 5 is not a unit note and stays.
        QTest::newRow("replacing in every unit")
            << 2 << 1
            << QStringList{"1[en=One,de=Eins]{A+B}<ann>", "2[en=Two,de=Zwei]{A+B}", "3[en=Three,de=Drei,fr=Trois]{A+B}",
                           "4[en=Four]{A+B}", "5[de=Fünf{n},en=Five]{A+B}(v)"};
    }

    // The dialog's notes, units and mode; its choices are kept for the next time.
    void addNotesDialog()
    {
        QFETCH(int, affects);
        QFETCH(int, mode);
        QFETCH(QStringList, after);
        DocumentWindow *window = open(QStringLiteral("notes.tmx"));
        QVERIFY(window);
        selectRows(*window, {2, 3});
        // Shows at the end that the dialog was really found and filled in; a failed check inside
        // the callback leaves only the callback.
        bool filled = false;
        // Triggering the action does not return until the modal dialog closes, so the filling is
        // queued beforehand and runs in the dialog's own event loop. It is queued after the window
        // is open, since the wait for reading may run events as well.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *notes = dialog->findChild<QTableWidget *>(QStringLiteral("notesTable"));
            // The third row has no text and must not become a note. The blanks around "en" are
            // there to be stripped.
            for (const QString &text : {QStringLiteral("A"), QStringLiteral("B"), QString()}) {
                const int row = notes->rowCount();
                notes->insertRow(row);
                notes->setItem(row, 0, new QTableWidgetItem(QStringLiteral(" en ")));
                notes->setItem(row, 2, new QTableWidgetItem(text));
            }
            dialog->findChild<QComboBox *>(QStringLiteral("affects"))->setCurrentIndex(affects);
            dialog->findChild<QComboBox *>(QStringLiteral("mode"))->setCurrentIndex(mode);
            filled = true;
            dialog->accept();
        });
        checkCommand(*window, QStringLiteral("addNotesAction"), after,
                     mode == 1 ? QStringLiteral("Replace notes") : QStringLiteral("Add notes"));
        QVERIFY(filled);
        const QVariantList kept = Settings::shared().listValue(QStringLiteral("pasteNotesToAdd"));
        // Three rows were entered and two are kept, as the one without text is dropped.
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.first().toMap().value(QStringLiteral("xml__lang")).toString(), QStringLiteral("en"));
        QCOMPARE(Settings::shared().integerValue(QStringLiteral("addNoteAffects")), affects);
    }

    void doubleClick_data()
    {
        QTest::addColumn<bool>("moves");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("variant"); // opened in the variants table; empty: none
        QTest::addColumn<bool>("editing");
        // Column 0 shows the source and column 1 the target. With moving on, the click selects
        // that variant and opens no editor in the cell.
        QTest::newRow("source cell, moving") << true << 0 << "en" << false;
        QTest::newRow("target cell, moving") << true << 1 << "de" << false;
        QTest::newRow("source cell, in place") << false << 0 << "" << true;
    }

    // A double-click edits in place, or opens the clicked column's variant.
    void doubleClick()
    {
        QFETCH(bool, moves);
        QFETCH(int, column);
        QFETCH(QString, variant);
        QFETCH(bool, editing);
        DocumentWindow *window = open(QStringLiteral("click.tmx"));
        QVERIFY(window);
        window->show();
        // Cell positions and mouse events need a window that is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        action(*window, QStringLiteral("tableClickMovesAction"))->setChecked(moves);
        QTableView *table = window->unitsTable();
        // Row 4 is unit 5, where German comes before English in the file. Column 0 must still open
        // English, which shows that the variant is found by language and not by position.
        const QPoint at = table->visualRect(table->model()->index(4, column)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(isEditing(*table), editing);
        const ListController::Objects opened = window->variantsController()->selectedObjects();
        // The empty case is handled first because first() may not be called on an empty list.
        QCOMPARE(opened.isEmpty() ? QString() : static_cast<TMXModelObject_TUV *>(opened.first())->xml__lang(), variant);
    }

    // A unit without the clicked variant has nothing to edit there.
    void doubleClickOnAMissingVariant()
    {
        DocumentWindow *window = open(QStringLiteral("missing.tmx"));
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTableView *table = window->unitsTable();
        const QPoint at = table->visualRect(table->model()->index(3, 1)).center(); // "Four" has no German
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!isEditing(*table));
    }
};

TARVEL_TEST_CLASS(tst_EditingCommands)

#include "tst_EditingCommands.moc"
