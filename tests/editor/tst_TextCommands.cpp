/*
 * Drives the Text menu's commands on documents opened in real windows and compares the texts, the
 * saved files and the undo history with what the commands should leave. Each test gets a fresh
 * DocumentController; open() writes a small memory, waits until it is read and shows its window,
 * and menuAction() or commands() then gives access to a command. texts() reads the outcome from
 * the model, while segmentsIn() parses a saved file with a plain XML reader. The directory and the
 * shared settings outlive a single test, so files are overwritten and keys are set or reset before
 * they are relied on.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"

#include <document/ModificationSettings.h>
#include <document/TMXSearchReplace.h>
#include <editor/BatchModificationDialog.h>
#include <editor/SearchReplaceDialog.h>
#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <editor/TextCommands.h>
#include <foundation/ListController.h>
#include <foundation/Settings.h>
#include <foundation/UndoManager.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

using namespace DocumentFixtures;
using namespace EditorFixtures;
using Operation = TextModification::Operation;

namespace {
// A segment as an independent reading of the file finds it: its inline elements with their
// attributes in order, and its texts, each marked as text a reader reads or as native code
// (inside bpt, ept, it, ph or ut).
struct ReadSegment
{
    // One entry for each start tag below the seg, in the form name, space, attributes: a ph with
    // x="1" gives "ph x=1". End tags are not recorded.
    QStringList elements;
    QStringList texts;
    // Runs parallel to texts, so equal native lists also mean equally many texts.
    QList<bool> native;
};

// Walks the file once and opens a new ReadSegment at each outermost seg. The result is empty when
// the file can't be opened or is not well-formed, so a caller has to check that it got segments
// before it loops over them.
QList<ReadSegment> segmentsIn(const QString &path)
{
    static const QStringList nativeElements{"bpt", "ept", "it", "ph", "ut"};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QList<ReadSegment> segments;
    // 0 outside a segment, 1 directly inside the seg, and one more for each inline element that is
    // open. In a seg holding hi holding ph, text inside the ph is read at depth 3.
    int depthInSeg = 0;
    // Counted rather than flagged, because native elements may enclose other elements: text is
    // native as long as at least one of them is still open.
    int nativeDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Only a seg met outside a segment starts a new one; at a greater depth it would be
            // recorded as an inline element like others.
            if (xml.name() == u"seg" && depthInSeg == 0) {
                segments.append(ReadSegment());
                depthInSeg = 1;
                continue;
            }
            if (depthInSeg == 0)
                continue;
            ++depthInSeg;
            QStringList attributes;
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                attributes << attribute.name().toString() + u'=' + attribute.value().toString();
            segments.last().elements << xml.name().toString() + u' ' + attributes.join(u' ');
            if (nativeElements.contains(xml.name().toString()))
                ++nativeDepth;
        } else if (xml.isEndElement() && depthInSeg > 0) {
            // Lowered before the test below, so the end of the seg itself brings it to 0 and skips
            // the native count, while the end of an inline element leaves at least 1.
            --depthInSeg;
            if (depthInSeg > 0 && nativeElements.contains(xml.name().toString()))
                --nativeDepth;
        } else if (xml.isCharacters() && depthInSeg > 0) {
            // Whitespace counts as text too, so a change in spacing inside a segment shows up in
            // the comparison.
            segments.last().texts << xml.text().toString();
            segments.last().native << (nativeDepth > 0);
        }
    }
    // An error anywhere discards what was read so far; half a file must not pass for a whole one.
    return xml.hasError() ? QList<ReadSegment>() : segments;
}

// Flattens the document unit by unit, each unit's variants in order, so two units give "Source 1",
// "Ziel 1", "Source 2", "Ziel 2" with the fixture's texts.
QStringList texts(const TMXDocument &document)
{
    QStringList all;
    for (const TMXModelObject_TU *unit : document.allTUs()) {
        for (const TMXModelObject_TUV *tuv : unit->tuvs())
            all << tuv->segValue();
    }
    return all;
}
} // namespace

/*
 * The Text menu of a document window: which variants its commands change, one undo step each,
 * progress that can be cancelled, and the dialogs' controls bound to their settings.
 */
class tst_TextCommands : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentController> m_controller;

    // Reuses one file name, so a later call replaces the earlier memory. Reading may go on after
    // openDocument returns, and the tests index into the units at once, hence the wait. The window
    // is shown because the cancelling test checks that it stays visible.
    DocumentWindow *open(int units)
    {
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("text.tmx"), tmx(units));
        DocumentWindow *window = m_controller->openDocument(path);
        if (window && window->document()->isImporting())
            waitForRead(*window->document());
        window->show();
        return window;
    }

    static TextCommands *commands(DocumentWindow *window) { return window->findChild<TextCommands *>(); }

    // Matches the title the user reads, exactly, and gives nullptr when the menu has no such
    // entry.
    static QAction *menuAction(DocumentWindow *window, const QString &title)
    {
        for (QAction *action : window->menu(DocumentWindow::Menu::Text)->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_controller = std::make_unique<DocumentController>();
    }

    void cleanup() { m_controller.reset(); }

    // From the variant table, only its selected variants; from the unit table, every variant of
    // the selected units, or of all displayed ones when none is selected.
    void focusedTableDesignatesTheVariants()
    {
        DocumentWindow *window = open(3);
        TMXDocument *document = window->document();
        RecordListController *units = window->unitsController();
        // The second unit's variants fill the variant table; its row 1 is then the "Ziel 2"
        // variant.
        units->setSelectionIndexes({1});
        QCOMPARE(window->variantsController()->arrangedObjects().size(), 2);
        window->variantsController()->setSelectionIndexes({1});
        // Focus decides which table's selection counts. Unit 1 is selected as well, so if the unit
        // table were used, "Source 2" would be upper-cased too.
        window->variantsTable()->setFocus();
        menuAction(window, QStringLiteral("Uppercase"))->trigger();
        QCOMPARE(texts(*document), (QStringList{"Source 1", "Ziel 1", "Source 2", "ZIEL 2", "Source 3", "Ziel 3"}));

        window->unitsTable()->setFocus();
        // Units 0 and 2 change in both variants. "ZIEL 2" from the first command has to survive,
        // which shows that the unselected unit is left alone.
        units->setSelectionIndexes({0, 2});
        commands(window)->modifyText(Operation::Lowercase);
        QCOMPARE(texts(*document), (QStringList{"source 1", "ziel 1", "Source 2", "ZIEL 2", "source 3", "ziel 3"}));

        // With no unit selected the command takes the displayed ones, here all three.
        units->clearSelection();
        commands(window)->modifyText(Operation::Uppercase);
        QCOMPARE(texts(*document), (QStringList{"SOURCE 1", "ZIEL 1", "SOURCE 2", "ZIEL 2", "SOURCE 3", "ZIEL 3"}));

        UndoManager *undo = document->undoManager();
        // The latest command is on top of the stack. Three undos for three commands must restore
        // the first texts, though the last command changed several variants in its one step.
        QCOMPARE(undo->undoActionName(), QStringLiteral("Uppercase"));
        undo->undo();
        undo->undo();
        undo->undo();
        QCOMPARE(texts(*document), (QStringList{"Source 1", "Ziel 1", "Source 2", "Ziel 2", "Source 3", "Ziel 3"}));
        // Undoing back to the state that was read also makes the window unmodified again.
        QVERIFY(!window->isWindowModified());
    }

    void upperCaseKeepsInlineMarkup_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("inline markup") << QStringLiteral(TEST_DATA_DIR "/inline-markup.tmx");
        // These files may be absent; the test then skips the row instead of failing it.
        for (const char *name : {"okapi/Paragraph_TM.tmx", "okapi/mytm.tmx", "lisa-kit/ExportTest2A.tmx"})
            QTest::newRow(name) << QStringLiteral(TARVEL_CORPUS_DIR "/") + QLatin1String(name);
    }

    // Upper-cased through the menu and saved, a memory keeps every inline element as an element,
    // its native code as it was, and has its text upper-cased; undone and saved, it is the file it was.
    void upperCaseKeepsInlineMarkup()
    {
        QFETCH(QString, file);
        if (!QFile::exists(file))
            QSKIP("the memory is not there (the shared corpus is not beside the project)");
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("markup.tmx"));
        // QFile::copy refuses to overwrite, and the previous row left its copy in the same
        // directory.
        QFile::remove(path);
        QVERIFY(QFile::copy(file, path));
        DocumentWindow *window = m_controller->openDocument(path);
        QVERIFY(window);
        if (window->document()->isImporting())
            waitForRead(*window->document());
        const QString original = QDir(m_dir.path()).filePath(QStringLiteral("original.tmx"));
        // Saved before any change, so that both files in the later comparisons come from the same
        // writer. Comparing with the input file instead would also report differences of mere
        // formatting.
        QVERIFY(window->document()->saveTMXToURL(original, window->document()->allTUs()));
        const QList<ReadSegment> before = segmentsIn(original);
        // Guards against an empty pass: an unreadable file gives no segments, and the loop below
        // would then compare nothing.
        QVERIFY(!before.isEmpty());

        // Unit table focused and nothing selected: the command covers every displayed unit.
        window->unitsTable()->setFocus();
        window->unitsController()->clearSelection();
        menuAction(window, QStringLiteral("Uppercase"))->trigger();
        QVERIFY(window->save());
        const QList<ReadSegment> after = segmentsIn(path);
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            QCOMPARE(after.at(i).elements, before.at(i).elements);
            // Besides the marks themselves this secures the number of texts, so the index t below
            // is in range for both segments.
            QCOMPARE(after.at(i).native, before.at(i).native);
            for (qsizetype t = 0; t < before.at(i).texts.size(); ++t) {
                const QString &was = before.at(i).texts.at(t);
                // Text within native code has to come back letter for letter; other text must
                // equal its upper-cased form.
                QCOMPARE(after.at(i).texts.at(t), before.at(i).native.at(t) ? was : was.toUpper());
            }
        }

        // A single undo has to bring back the whole memory, byte for byte once it is saved.
        window->document()->undoManager()->undo();
        QVERIFY(window->save());
        QCOMPARE(contentOf(path), contentOf(original));
    }

    // A long command shows its progress on the window, which neither closes nor lets a quit past
    // it meanwhile; cancelling it leaves the document as it was.
    void cancellingRollsBack()
    {
        DocumentWindow *window = open(3000);
        TMXDocument *document = window->document();
        const QStringList before = texts(*document);
        // Without a delay the dialog should appear however fast the machine gets through the 3000
        // units.
        commands(window)->setProgressDelay(0);
        bool shown = false;
        bool keptOpen = false;
        // modifyText() below does not return until the command is over, so this timer can fire in
        // time only because the command handles events while it runs. If it stopped doing so, both
        // flags would stay false and the test would fail.
        QTimer::singleShot(0, window, [window, &shown, &keptOpen] {
            auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("modificationProgress"));
            shown = progress && progress->isVisible() && progress->windowModality() == Qt::WindowModal;
            // close() must return false and the review of unsaved changes must refuse as well,
            // since either one would let the window go in the middle of the command.
            keptOpen = !window->close() && !window->reviewUnsavedChanges() && window->isVisible();
            if (progress)
                progress->cancel();
        });
        commands(window)->modifyText(Operation::Uppercase);
        QVERIFY(shown);
        QVERIFY(keptOpen);
        // By the time modifyText() returns, the cancelled command has to be finished completely:
        // texts restored, nothing to undo or redo, and the dialog gone. An ordinary undo would
        // have left a step to redo.
        QVERIFY(!window->isRunningLongCommand());
        QCOMPARE(texts(*document), before);
        QVERIFY(!document->undoManager()->canUndo());
        QVERIFY(!document->undoManager()->canRedo());
        QVERIFY(!window->findChild<QProgressDialog *>(QStringLiteral("modificationProgress")));
    }

    // The units in the scope the settings name; a variant code the replacement would empty is kept, and told.
    void searchAndReplaceFromTheSettings()
    {
        using namespace ModificationSettings;
        DocumentWindow *window = open(3);
        Settings &settings = Settings::shared();
        // Settings are shared by the process, so keys left by another test are cleared before this
        // one sets its own.
        TMXSearchReplace::resetDialogSettings();
        settings.setValue(kSearchFor, "e");
        settings.setValue(kReplaceWith, "");
        settings.setValue(kVariantText, true);
        settings.setValue(kVariantLanguage, true);
        // With this scope only the selected unit changes: the expected texts show "Source 1" and
        // "Ziel 1" without their e, while units 2 and 3 keep theirs.
        settings.setValue(kTranslationUnitScope, 2);
        window->unitsController()->setSelectionIndexes({0});
        AlertAnswerer alerts;
        commands(window)->searchReplaceFromDialogSettings();
        QCOMPARE(texts(*window->document()), (QStringList{"Sourc 1", "Zil 1", "Source 2", "Ziel 2", "Source 3", "Ziel 3"}));
        const TMXModelObject_TU *first = window->document()->allTUs().first();
        // The same search runs over the language codes: "en" becomes "n" and "de" becomes "d".
        // Neither is emptied, so no alert appears.
        QCOMPARE(first->tuvs().at(0)->xml__lang(), QStringLiteral("n"));
        QCOMPARE(first->tuvs().at(1)->xml__lang(), QStringLiteral("d"));
        QCOMPARE(alerts.requests.size(), 0);

        // Now the whole code "n" matches and would be replaced by nothing. It is kept, and one
        // alert whose message contains a 1 tells of it. No other text or code of this unit holds
        // an n, so the undo name is still that of the first replacement.
        settings.setValue(kSearchFor, "n");
        commands(window)->searchReplaceFromDialogSettings();
        QCOMPARE(first->tuvs().at(0)->xml__lang(), QStringLiteral("n"));
        QCOMPARE(alerts.requests.size(), 1);
        QVERIFY(alerts.requests.first().message.contains(u'1'));
        QCOMPARE(window->document()->undoManager()->undoActionName(), QStringLiteral("Search/replace"));
    }

    // Each control of the dialogs writes its one key; Reset sets the search-and-replace keys back,
    // and the controls show it.
    void dialogControlsFollowTheirSettings()
    {
        DocumentWindow *window = open(1);
        Settings &settings = Settings::shared();
        auto *dialog = new SearchReplaceDialog(window);
        const QList<QCheckBox *> boxes = dialog->findChildren<QCheckBox *>();
        // Keeps the loop below from passing on a dialog whose boxes were not found.
        QVERIFY(boxes.size() >= 20);
        for (QCheckBox *box : boxes) {
            // Clearing first makes the click end in the checked state whatever the setting was
            // before. The box's object name is the settings key it must write.
            box->setChecked(false);
            box->click();
            QVERIFY2(settings.boolValue(box->objectName()), qPrintable(box->objectName()));
        }
        auto *scope = dialog->findChild<QComboBox *>(ModificationSettings::kTranslationUnitScope);
        scope->setCurrentIndex(scope->findData(2));
        // A combo box emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand.
        Q_EMIT scope->activated(scope->currentIndex());
        QCOMPARE(settings.integerValue(ModificationSettings::kTranslationUnitScope), 2);
        auto *type = dialog->findChild<QLineEdit *>(ModificationSettings::kInTUPropertyTextType);
        QTest::keyClicks(type, "x-kind");
        QCOMPARE(settings.stringValue(ModificationSettings::kInTUPropertyTextType), QStringLiteral("x-kind"));

        // After Reset, case sensitivity is the one box left on, the scope is back at 1 and the
        // type field is empty. Controls and settings are both checked, as either could lag behind
        // the other.
        dialog->findChild<QPushButton *>(QStringLiteral("resetButton"))->click();
        for (QCheckBox *box : boxes) {
            const bool kept = box->objectName() == ModificationSettings::kCaseSensitive;
            QCOMPARE(box->isChecked(), kept);
            QCOMPARE(settings.boolValue(box->objectName()), kept);
        }
        QCOMPARE(scope->currentData().toInt(), 1);
        QVERIFY(type->text().isEmpty());
        // The window would otherwise keep the dialog as its child until it goes itself; the box
        // pointers collected above die with it.
        delete dialog;

        BatchModificationDialog batch({QStringLiteral("French (FR)")}, window);
        for (QCheckBox *box : batch.findChildren<QCheckBox *>()) {
            box->setChecked(false);
            box->click();
            QVERIFY2(settings.boolValue(box->objectName()), qPrintable(box->objectName()));
        }
        auto *language = batch.findChild<QComboBox *>(ModificationSettings::kBatchVariantToRemove);
        // No activated signal is sent this time, so the key has to hold the language once the
        // index is set by code.
        language->setCurrentIndex(0);
        QCOMPARE(settings.stringValue(ModificationSettings::kBatchVariantToRemove), QStringLiteral("French (FR)"));
    }
};

TARVEL_TEST_CLASS(tst_TextCommands)

#include "tst_TextCommands.moc"
