/*
 * Drives the search window over real documents: files are written to a temporary folder, opened
 * through a DocumentController and read to the end, then searched. A search takes two steps,
 * setSearchSpec for the term and options and updateSpecs to run it, after which hits() and the
 * results table show the same rows. Opening a hit leads back to the window of its document, where
 * the selection is checked, or to an alert, which AlertAnswerer answers and records. It has to be
 * in place before the call that raises the alert.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"

#include <document/CrossDocumentHits.h>
#include <editor/CrossDocumentSearchWindow.h>
#include <editor/DocumentController.h>
#include <editor/EditorSettings.h>
#include <foundation/Settings.h>
#include <store/RecordListController.h>
#include <widgets/HighlightingDelegate.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>

using namespace DocumentFixtures;
using namespace EditorFixtures;

namespace {
// Looks only through the actions added to the widget itself, not into submenus. The tests use the
// result without a check, so a name that does not match ends in a null pointer.
QAction *actionNamed(const QWidget *widget, const QString &name)
{
    for (QAction *action : widget->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Opens a file and waits until its units are read, so that a search right after it sees them all.
// Returns null if the controller gives no window.
DocumentWindow *openWhole(DocumentController &controller, const QString &path)
{
    DocumentWindow *window = controller.openDocument(path);
    if (window)
        waitForRead(*window->document());
    return window;
}

// The events go to the viewport, which is where an item view takes its mouse input and what
// visualRect measures in. The single click comes first because the view accepts a double-click
// only on the index pressed before; otherwise it treats it as a plain press.
void doubleClick(QTableView *table, int row)
{
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Empty unless exactly one unit is selected, so comparing the result with a text also checks that
// nothing else is selected. The cast relies on the units controller holding only units.
QString selectedUnitText(DocumentWindow *window, const QString &code)
{
    const QList<TMXModelObject *> selected = window->unitsController()->selectedRecords();
    return selected.size() == 1 ? static_cast<TMXModelObject_TU *>(selected.first())->textForLanguage(code) : QString();
}
} // namespace

/*
 * The search across documents as the user has it: opened from a document's menu, a
 * double-click on a hit that lands on its unit, the alert for a document that closed, the
 * unit of the selected hit, and the columns menu.
 */
class tst_CrossDocumentSearchWindow : public QObject
{
    Q_OBJECT
private:
    // One folder for all tests of the class, removed with it; each test therefore writes files
    // under names of its own.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // QtTest calls this before each test and each data row, so the files opened by one do not stay
    // in the recent documents of the next.
    void init() { Settings::shared().resetToFactoryValue(EditorSettings::kRecentDocuments); }

    void aDoubleClickOnAHitShowsItsUnitHiddenByTheFilter()
    {
        DocumentController controller;
        DocumentWindow *first = openWhole(controller, writeFile(QDir(m_dir.path()), "first.tmx", tmx(3)));
        DocumentWindow *second = openWhole(controller, writeFile(QDir(m_dir.path()), "second.tmx", tmx(5, "f", 10)));
        QVERIFY(first && second);
        // Only the unit with the tuid 10 stays in view, so the unit of the hit opened below is
        // hidden at first.
        second->unitsController()->setFilterPredicate(Predicate::compare(
            QStringLiteral("tuid"), Predicate::StringOperator::Equals, QStringLiteral("10")));
        QCOMPARE(second->unitsController()->arrangedObjects().size(), 1);
        actionNamed(first->menu(DocumentWindow::Menu::Edit), QStringLiteral("searchOpenDocumentsAction"))->trigger();
        CrossDocumentSearchWindow *search = controller.showSearchAcrossDocuments();
        QVERIFY(search->isVisible());
        search->setSearchSpec({QStringLiteral("ziel 1"), false, {}});
        search->updateSpecs();
        // "Ziel 1" of the first, "Ziel 10" to "Ziel 14" of the second
        QCOMPARE(search->hits()->size(), 6);
        QCOMPARE(search->resultsTable()->model()->index(3, 2).data().toString(), QStringLiteral("second.tmx"));
        // Rows follow the documents and their units: row 0 is "Ziel 1", rows 1 to 5 are "Ziel 10"
        // to "Ziel 14", so row 3 is "Ziel 12".
        doubleClick(search->resultsTable(), 3);
        QCOMPARE(selectedUnitText(second, QStringLiteral("de")), QStringLiteral("Ziel 12"));
        // All five units are back: the filter had to give way, or the unit could not be selected.
        QCOMPARE(second->unitsController()->arrangedObjects().size(), 5);
        QCOMPARE(second->variantsController()->selectedObjects().size(), 1);
    }

    void aClosedDocumentsHitOffersToOpenItAgain_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("windowsAfter");
        // The answer is the index of the button, in the order of the list checked below. Cancel
        // leaves the window of kept.tmx alone; "Open it" adds a second one.
        QTest::newRow("Cancel") << 0 << 1;
        QTest::newRow("Open it") << 1 << 2;
    }
    void aClosedDocumentsHitOffersToOpenItAgain()
    {
        QFETCH(int, answer);
        QFETCH(int, windowsAfter);
        DocumentController controller;
        openWhole(controller, writeFile(QDir(m_dir.path()), "kept.tmx", tmx(2)));
        // The window is deleted some time after it closes, so a QPointer is held, which turns null
        // then. The units are numbered from 7, so "Ziel 7" occurs in this document only.
        QPointer<DocumentWindow> closing = openWhole(controller, writeFile(QDir(m_dir.path()), "closing.tmx", tmx(2, "c", 7)));
        CrossDocumentSearchWindow *search = controller.showSearchAcrossDocuments();
        search->setSearchSpec({QStringLiteral("Ziel 7"), true, {}});
        search->updateSpecs();
        QCOMPARE(search->hits()->size(), 1);
        QVERIFY(closing->close());
        QTRY_VERIFY(!closing);
        AlertAnswerer alerts(answer);
        // False with either answer: even when the file is opened again, this call does not count
        // as having shown the hit.
        QVERIFY(!search->openHit(0));
        QCOMPARE(alerts.requests.size(), 1);
        QCOMPARE(alerts.requests.first().message,
                 QStringLiteral("The document “closing.tmx” has been closed.\nDo you want to open it?"));
        QCOMPARE(alerts.requests.first().buttons, (QStringList{"Cancel", "Open it"}));
        QCOMPARE(controller.windows().size(), windowsAfter);
        // The text of the hit can still be read although its document is gone.
        QCOMPARE(search->hits()->text(0), QStringLiteral("Ziel 7"));
    }

    void aRevertedDocumentsHitIsNotOpened()
    {
        DocumentController controller;
        DocumentWindow *window = openWhole(controller, writeFile(QDir(m_dir.path()), "revert.tmx", tmx(2)));
        CrossDocumentSearchWindow *search = controller.showSearchAcrossDocuments();
        search->setSearchSpec({QStringLiteral("Source 2"), false, {}});
        search->updateSpecs();
        QVERIFY(window->revert());
        // Reverting reads the file again; the old hit is tried only once the new units are there.
        waitForRead(*window->document());
        AlertAnswerer alerts;
        QVERIFY(!search->openHit(0));
        QCOMPARE(alerts.requests.size(), 1);
        QVERIFY(alerts.requests.first().message.contains(QStringLiteral("reverted")));
        // A new search finds the text in the units read again, and that hit opens without trouble.
        search->updateSpecs();
        QVERIFY(search->openHit(0));
        QCOMPARE(selectedUnitText(window, QStringLiteral("en")), QStringLiteral("Source 2"));
    }

    // A read that breaks off keeps its units, untitled: its hits are found and opened all the same.
    void anUntitledDocumentsHitsAreOpened()
    {
        DocumentController controller;
        QByteArray broken = tmx(3);
        // Cuts the file inside the third unit, leaving two whole ones.
        broken.truncate(broken.indexOf("Source 3"));
        // Stands before the opening so that an alert about the broken file is answered and does
        // not wait for a user.
        AlertAnswerer alerts;
        DocumentWindow *window = openWhole(controller, writeFile(QDir(m_dir.path()), "broken.tmx", broken));
        QVERIFY(window);
        QVERIFY(window->document()->filePath().isEmpty());
        CrossDocumentSearchWindow *search = controller.showSearchAcrossDocuments();
        search->setSearchSpec({QStringLiteral("Ziel 2"), false, {}});
        search->updateSpecs();
        QCOMPARE(search->hits()->size(), 1);
        QCOMPARE(search->hits()->documentName(0), QStringLiteral("Untitled"));
        QVERIFY(search->openHit(0));
        QCOMPARE(selectedUnitText(window, QStringLiteral("en")), QStringLiteral("Source 2"));
    }

    // Without languages chosen: the hit's variant, then the unit's other one; a unit of one
    // variant shows it twice.
    void theSelectedHitsUnitShowsInTwoLanguages()
    {
        DocumentController controller;
        const QByteArray file = tmx(1).replace(
            "</body>", "<tu tuid=\"alone\"><tuv xml:lang=\"fr\"><seg>Cible seule</seg></tuv></tu>\n</body>");
        openWhole(controller, writeFile(QDir(m_dir.path()), "languages.tmx", file));
        CrossDocumentSearchWindow *search = controller.showSearchAcrossDocuments();
        search->setSearchSpec({QStringLiteral("e"), false, {}});
        search->updateSpecs();
        // One hit for each variant, not for each match: "Source 1", "Ziel 1" and "Cible seule",
        // though the last holds three "e".
        QCOMPARE(search->hits()->size(), 3);
        const auto select = [search](int row) { search->resultsTable()->selectRow(row); };
        select(1); // "Ziel 1"
        QCOMPARE(search->displayLanguage1Text(), QStringLiteral("Ziel 1"));
        QCOMPARE(search->displayLanguage2Text(), QStringLiteral("Source 1"));
        select(2);
        QCOMPARE(search->displayLanguage1Text(), QStringLiteral("Cible seule"));
        QCOMPARE(search->displayLanguage2Text(), QStringLiteral("Cible seule"));
    }

    // Marked with the options that found them: a hit found by ignoring accents shows its match.
    void hitsAreHighlightedAsTheyWereFound_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QList<TextRange>>("marked");
        // In "Un Café, CAFE noir" the first word starts at index 3 and the second at 9, each 4
        // long. With case and accents exact, only the first is left.
        QTest::newRow("accents and case ignored") << "cafe" << false << QList<TextRange>{{3, 4}, {9, 4}};
        QTest::newRow("exact") << "Café" << true << QList<TextRange>{{3, 4}};
    }
    void hitsAreHighlightedAsTheyWereFound()
    {
        QFETCH(QString, term);
        QFETCH(bool, matchCase);
        QFETCH(QList<TextRange>, marked);
        DocumentController controller;
        const QByteArray file = tmx(1).replace("Source 1", "Un Café, CAFE noir");
        openWhole(controller, writeFile(QDir(m_dir.path()), "marks.tmx", file));
        CrossDocumentSearchWindow *search = controller.showSearchAcrossDocuments();
        search->setSearchSpec({term, matchCase, {}});
        search->updateSpecs();
        QCOMPARE(search->hits()->size(), 1);
        // Term and case both change, but without updateSpecs the hits are still those of the old
        // search, and the marks have to follow the hits.
        search->setSearchSpec({QStringLiteral("another term"), !matchCase, {}}); // typed, not searched yet
        const auto *cell = qobject_cast<HighlightingDelegate *>(search->resultsTable()->itemDelegateForColumn(0));
        QVERIFY(cell);
        QCOMPARE(cell->highlighter().matchRanges(search->hits()->text(0), SearchTermHighlighter::Side::Source), marked);
    }

    void eachColumnEntryTogglesItsOwnColumn()
    {
        DocumentController controller;
        CrossDocumentSearchWindow *search = controller.showSearchAcrossDocuments();
        QTableView *table = search->resultsTable();
        QAction *language = actionNamed(table, QStringLiteral("languageColumnToggle"));
        QAction *document = actionNamed(table, QStringLiteral("documentColumnToggle"));
        // Column 1 is the language and column 2 the document. Hiding both and then bringing back
        // one shows that each entry is tied to its own column and that its text follows the state.
        document->trigger();
        language->trigger();
        QVERIFY(table->isColumnHidden(1) && table->isColumnHidden(2));
        QCOMPARE(language->text(), QStringLiteral("Show language column"));
        QCOMPARE(document->text(), QStringLiteral("Show document column"));
        language->trigger();
        QVERIFY(!table->isColumnHidden(1) && table->isColumnHidden(2));
        QCOMPARE(language->text(), QStringLiteral("Hide language column"));
        QVERIFY(table->horizontalHeader()->actions().contains(document));
    }
};

TARVEL_TEST_CLASS(tst_CrossDocumentSearchWindow)

#include "tst_CrossDocumentSearchWindow.moc"
