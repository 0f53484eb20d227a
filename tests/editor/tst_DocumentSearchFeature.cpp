/*
 * Drives the search of a document window from outside and judges it by the tuids of the units left
 * in the list. A test writes a TMX text to the temporary folder, opens it through a controller
 * made anew by init(), fixes German and English as the languages, then changes the search and
 * compares shownIds() or selectedIds(). The five units of searchTmx() are filtered within the call
 * that changes the search, so the list is compared at once. largeTmx() is prepared in the
 * background, so its tests check isSearching() first and then wait for it to end.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"

#include <editor/AdvancedSearchPanel.h>
#include <editor/DocumentController.h>
#include <editor/DocumentSearchFeature.h>
#include <editor/DocumentWindow.h>
#include <editor/UnitSearchHighlightDelegate.h>
#include <document/PreparedUnitTexts.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <widgets/TextWrappingTable.h>

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace DocumentFixtures;
using namespace EditorFixtures;
using DocumentSearch::Scope;

namespace {
// Units in English and German, one of them with accents, one in French and Italian only.
QByteArray searchTmx()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n<header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"en\" "
                      "datatype=\"plaintext\"/>\n<body>\n";
    // Appends to `text`, captured by reference. The id is what ids() lists in the expectations,
    // and the language given first becomes the unit's first variant.
    const auto unit = [&](const char *id, const char *lang1, const char *text1, const char *lang2, const char *text2) {
        text += QByteArray("<tu tuid=\"") + id + "\"><tuv xml:lang=\"" + lang1 + "\"><seg>" + text1 + "</seg></tuv><tuv xml:lang=\""
            + lang2 + "\"><seg>" + text2 + "</seg></tuv></tu>\n";
    };
    unit("1", "de", "Das Haus", "en", "The house");
    unit("2", "de", "Der Garten", "en", "The garden");
    // The German text has the accent and the English one does not. A search for "cafe" that minds
    // accents therefore fails in the source but would succeed in the target.
    unit("3", "de", "Café am Haus", "en", "Cafe by the house");
    // Under the languages that open() sets, this unit has neither a source nor a target text: the
    // language filter hides it, and Scope::AnyVariant finds it.
    unit("4", "fr", "La maison", "it", "La casa");
    unit("5", "de", "Das Boot", "en", "The boat");
    return text + "</body>\n</tmx>\n";
}

// Enough units that the search prepares their texts in the background: unit n says "Haus n"
// in German and "house n" in English.
QByteArray largeTmx()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n<header creationtool=\"t\" "
                      "creationtoolversion=\"1\" segtype=\"sentence\" o-tmf=\"none\" adminlang=\"en\" srclang=\"de\" "
                      "datatype=\"plaintext\"/>\n<body>\n";
    // Counting from 1 ties number and position together: unit n stands at index n - 1 of allTUs().
    // The factor keeps the document larger than one batch of the preparation if that constant
    // changes.
    for (qsizetype n = 1; n <= 3 * PreparedUnitTexts::UnitsPreparedAtOnce; ++n) {
        const QByteArray id = QByteArray::number(n);
        text += "<tu tuid=\"" + id + "\"><tuv xml:lang=\"de\"><seg>Haus " + id + "</seg></tuv><tuv xml:lang=\"en\"><seg>house "
            + id + "</seg></tuv></tu>\n";
    }
    return text + "</body>\n</tmx>\n";
}

// The ids of the large document's units whose number begins with `digits`.
QStringList idsBeginningWith(const QString &digits)
{
    QStringList found;
    for (qsizetype n = 1; n <= 3 * PreparedUnitTexts::UnitsPreparedAtOnce; ++n) {
        // Compared as text, not as a number: "12" takes 12 and 120 but not 112. This equals a
        // search for "haus 12", because the number directly follows "Haus " in the German text.
        if (QString::number(n).startsWith(digits))
            found << QString::number(n);
    }
    return found;
}

// Gives the tuids in list order after filtering. The window is asked for its controller on each
// call, so after a revert the new list is read.
QStringList shownIds(DocumentWindow &window)
{
    QStringList ids;
    for (TMXModelObject *unit : window.unitsController()->arrangedRecords())
        ids << unit->value(u"tuid").toString();
    return ids;
}

// Reads the controller's selection; tableRows() reads the table's. clearingKeepsTheSelection()
// checks both, as the two have to agree.
QStringList selectedIds(DocumentWindow &window)
{
    QStringList ids;
    for (TMXModelObject *unit : window.unitsController()->selectedRecords())
        ids << unit->value(u"tuid").toString();
    return ids;
}

// The display name of the document's language that begins with `name`.
QString languageNamed(DocumentWindow &window, const char *name)
{
    for (const QString &language : window.document()->uniqueLanguages()) {
        if (language.startsWith(QLatin1String(name)))
            return language;
    }
    return {};
}

// Skipping empty parts makes ids("") an empty list, the way to expect no hits. Otherwise the split
// would give one empty string and the comparison would fail.
QStringList ids(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

/*
 * The search of a document window: the field and its menu, the language filter, the advanced
 * search panel, the marks in the units table, and the selection across searches.
 */
class tst_DocumentSearchFeature : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentController> m_controller;

    // The languages are looked up among those the read has found, so the read must have ended
    // first. Returns null if the document did not open, which the callers check.
    DocumentWindow *open()
    {
        DocumentWindow *window = m_controller->openDocument(writeFile(QDir(m_dir.path()), QStringLiteral("search.tmx"), searchTmx()));
        if (window && window->document()->isImporting())
            waitForRead(*window->document());
        if (window) {
            // German is the source and English the target, whatever the defaults chose.
            window->document()->setSourceLanguage(languageNamed(*window, "German"));
            window->document()->setTargetLanguage(languageNamed(*window, "English"));
        }
        return window;
    }

    // Takes the same steps as open() on the large text. The languages are set before a test starts
    // searching, so that their change does not fall into the preparation being tested.
    DocumentWindow *openLarge()
    {
        DocumentWindow *window = m_controller->openDocument(writeFile(QDir(m_dir.path()), QStringLiteral("large.tmx"), largeTmx()));
        if (window && window->document()->isImporting())
            waitForRead(*window->document());
        if (window) {
            window->document()->setSourceLanguage(languageNamed(*window, "German"));
            window->document()->setTargetLanguage(languageNamed(*window, "English"));
        }
        return window;
    }

    // `unit` counts from 0, so 1 means tuid 2. The first variant is taken without a look at its
    // language, which holds for largeTmx() because it writes German first.
    static TMXModelObject_TUV *germanOf(DocumentWindow &window, qsizetype unit)
    {
        return static_cast<TMXModelObject_TU *>(window.document()->allTUs().at(unit))->tuvs().first();
    }

    static DocumentSearchFeature *searchOf(DocumentWindow *window) { return window->findChild<DocumentSearchFeature *>(); }

    // `row` is a row of the table as filtered at the moment, not a unit number. The flags replace
    // the old selection and extend the new one over the whole row.
    static void selectUnit(DocumentWindow &window, int row)
    {
        QTableView *table = window.unitsTable();
        table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static QList<int> tableRows(DocumentWindow &window)
    {
        QList<int> rows;
        for (const QModelIndex &index : window.unitsTable()->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_controller = std::make_unique<DocumentController>();
    }

    void cleanup() { m_controller.reset(); }

    // Scope and options travel as plain ints and are cast back in searchField(), so the test data
    // needs no column type of their own.
    void searchField_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("expected");
        const int ignoringCase = int(TextCompare::CaseInsensitive);
        QTest::newRow("source or target, ignoring case") << int(Scope::SourceOrTarget) << ignoringCase << QStringLiteral("HAUS") << ids("1 3");
        QTest::newRow("target") << int(Scope::Target) << ignoringCase << QStringLiteral("haus") << ids("");
        QTest::newRow("source") << int(Scope::Source) << ignoringCase << QStringLiteral("the") << ids("");
        QTest::newRow("exactly") << int(Scope::SourceOrTarget) << int(TextCompare::Exact) << QStringLiteral("HAUS") << ids("");
        QTest::newRow("any variant") << int(Scope::AnyVariant) << ignoringCase << QStringLiteral("la ") << ids("4");
        // The scope has to be the source here: the target text of unit 3 spells "Cafe" without an
        // accent and would be found.
        QTest::newRow("accents matter") << int(Scope::Source) << ignoringCase << QStringLiteral("cafe") << ids("");
        QTest::newRow("ignoring accents")
            << int(Scope::SourceOrTarget) << int(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive)
            << QStringLiteral("CAFE") << ids("3");
    }

    // Typing filters at once by the menu's choices; emptying the field shows every unit.
    void searchField()
    {
        QFETCH(int, scope);
        QFETCH(int, options);
        QFETCH(QString, term);
        QFETCH(QStringList, expected);
        DocumentWindow *window = open();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        QVERIFY(search);
        // Set before typing, so that they apply from the first key on. keyClicks() sends single
        // keys, so the list is filtered for "H", "HA" and so on, and the last state is compared.
        search->setScope(Scope(scope));
        search->setOptions(TextCompare::Options(options));
        QTest::keyClicks(search->searchField(), term);
        QCOMPARE(shownIds(*window), expected);
        search->searchField()->clear();
        QCOMPARE(shownIds(*window), ids("1 2 3 4 5"));
    }

    // A hit found ignoring accents is marked ignoring accents, in the texts it was searched in.
    void hitsAreMarkedWithTheirOptions()
    {
        DocumentWindow *window = open();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        search->setOptions(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
        search->setScope(Scope::Source);
        search->searchField()->setText(QStringLiteral("cafe"));
        auto *source = qobject_cast<UnitSearchHighlightDelegate *>(window->unitsTable()->itemDelegateForColumn(0));
        auto *target = qobject_cast<UnitSearchHighlightDelegate *>(window->unitsTable()->itemDelegateForColumn(1));
        QVERIFY(source && target);
        // Unit 3 is the only one shown and so stands in row 0. The range starts at 0 and takes in
        // the four characters of "Café".
        QCOMPARE(source->rangesIn(cellText(*window, 0, 0)), (QList<TextRange>{{0, 4}}));
        QVERIFY(target->rangesIn(cellText(*window, 0, 1)).isEmpty()); // found in the source only
        search->searchField()->clear();
        // A literal is asked about because row 0 shows unit 1 again after the clear. Without a
        // term, even a text that matched before has no range.
        QVERIFY(source->rangesIn(QStringLiteral("Café")).isEmpty());
    }

    // The units selected before a search are selected again once it is cleared, in the list
    // and in the table, by the field's clear and by "show all".
    void clearingKeepsTheSelection()
    {
        DocumentWindow *window = open();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        // Row 1 is unit 2, which the search for "haus" hides, so its selection has to be
        // remembered and brought back.
        selectUnit(*window, 1);
        QCOMPARE(selectedIds(*window), ids("2"));
        QTest::keyClicks(search->searchField(), QStringLiteral("haus"));
        QCOMPARE(shownIds(*window), ids("1 3"));
        // Lets ReselectDelay run out while unit 2 is hidden; its selection must come back even
        // after that.
        QTest::qWait(DocumentSearchFeature::ReselectDelay + 100);
        search->searchField()->clear();
        QTRY_COMPARE(selectedIds(*window), ids("2"));
        QCOMPARE(tableRows(*window), QList<int>{1});

        QTest::keyClicks(search->searchField(), QStringLiteral("the"));
        QTest::qWait(DocumentSearchFeature::ReselectDelay + 100);
        // The list now shows 1, 2, 3 and 5, so row 3 is unit 5. A selection made during a search
        // takes the place of the one remembered from before.
        selectUnit(*window, 3);
        QCOMPARE(selectedIds(*window), ids("5"));
        search->clearSearchPredicate();
        QCOMPARE(shownIds(*window), ids("1 2 3 4 5"));
        // Compared without waiting, unlike after the field's clear above: clearSearchPredicate()
        // has to restore the selection before it returns. Unit 5 has moved from row 3 to row 4.
        QCOMPARE(selectedIds(*window), ids("5"));
        QCOMPARE(tableRows(*window), QList<int>{4});
    }

    // Only units with a variant in the source or target language; a new language filters anew.
    void languageFilter()
    {
        DocumentWindow *window = open();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        search->setLanguageFilterOn(true);
        QCOMPARE(shownIds(*window), ids("1 2 3 5"));
        window->document()->setSourceLanguage(languageNamed(*window, "French"));
        window->document()->setTargetLanguage(languageNamed(*window, "Italian"));
        // Compared only after both calls, since French with English in between would let all five
        // units pass.
        QCOMPARE(shownIds(*window), ids("4"));
        search->searchField()->setText(QStringLiteral("casa"));
        QCOMPARE(shownIds(*window), ids("4"));
        search->setLanguageFilterOn(false);
        QCOMPARE(shownIds(*window), ids("4"));
    }

    // The panel's rows make the settings and the search; the field's term replaces it.
    void advancedSearchPanel()
    {
        DocumentWindow *window = open();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        AdvancedSearchPanel *panel = search->advancedSearchPanel();
        // isHidden() tells of the panel's own state, whereas isVisible() also depends on whether
        // the window is on screen.
        QVERIFY(panel->isHidden());
        window->findChild<QAction *>(QStringLiteral("advancedSearchAction"))->trigger();
        QVERIFY(!panel->isHidden());
        const QVariantMap settings{
            {DocumentSearch::kSearchVariantText, 1},
            {DocumentSearch::kVariantTextRows,
             QVariantList{QVariantMap{{DocumentSearch::kRowWhat, 2}, {DocumentSearch::kRowHow, 2}, {DocumentSearch::kRowText, QStringLiteral("the")}},
                          QVariantMap{{DocumentSearch::kRowWhat, 1}, {DocumentSearch::kRowHow, 5}, {DocumentSearch::kRowText, QStringLiteral("haus")}}}},
            {DocumentSearch::kVariantTextAllOrAny, 1}};
        panel->setSettings(settings);
        const QVariantMap read = panel->settings();
        QCOMPARE(read.value(DocumentSearch::kVariantTextRows).toList().size(), 2);
        // The settings above leave this key out. toInt() gives 0 for a missing value as well, so
        // the check holds whether the panel writes a 0 or omits the key.
        QCOMPARE(read.value(DocumentSearch::kSearchUnitValues).toInt(), 0);
        search->doAdvancedSearch();
        // Units 1, 2, 3 and 5 have "the" in their English text. Units 1 and 3 drop out because
        // their German text has "Haus", which leaves 2 and 5.
        QCOMPARE(shownIds(*window), ids("2 5"));
        QCOMPARE(search->highlight().terms.size(), 1); // the negated row marks nothing
        search->searchField()->setText(QStringLiteral("boot"));
        QCOMPARE(shownIds(*window), ids("5"));
        // Unit 5 fits both the term and the panel's rows, so it is this step that proves the
        // replacement: rows still in force would now show 2 and 5.
        search->searchField()->clear();
        QCOMPARE(shownIds(*window), ids("1 2 3 4 5"));
    }

    // Showing a variant lets go of every filter and empties the field.
    void showVariantClearsTheSearch()
    {
        DocumentWindow *window = open();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        search->setLanguageFilterOn(true);
        search->searchField()->setText(QStringLiteral("haus"));
        // Index 1 is unit 2, which passes the language filter but not the term "haus", so it is
        // hidden when showVariant() is asked for it.
        auto *garden = static_cast<TMXModelObject_TU *>(window->document()->allTUs().at(1));
        QVERIFY(window->showVariant(garden->tuvs().first()));
        QVERIFY(search->searchField()->text().isEmpty());
        QVERIFY(!search->languageFilterIsOn());
        QCOMPARE(shownIds(*window), ids("1 2 3 4 5"));
        QCOMPARE(selectedIds(*window), ids("2"));
    }

    // Typing on while the texts are prepared: the list stays as it was meanwhile, the tool bar
    // says so, and the last term filters.
    void lastTermFiltersAfterPreparation()
    {
        DocumentWindow *window = openLarge();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        const qsizetype all = window->unitsController()->arrangedObjects().size();
        QSignalSpy searching(search, &DocumentSearchFeature::searchingChanged);
        search->searchField()->setText(QStringLiteral("haus 1"));
        // No events have been processed yet, so setText() itself must have started the
        // preparation.
        QVERIFY(search->isSearching());
        QCOMPARE(window->unitsController()->arrangedObjects().size(), all);
        QVERIFY(window->findChild<QAction *>(QStringLiteral("searchingMark"))->isVisible());
        search->searchField()->setText(QStringLiteral("haus 12"));
        QCOMPARE(searching.size(), 1); // the mark stays on while typing
        QTRY_VERIFY(!search->isSearching());
        QCOMPARE(searching.size(), 2);
        // The result of the first term, "haus 1", would also hold units such as 1 and 10, so this
        // list shows that the later term alone has filtered.
        QCOMPARE(shownIds(*window), idsBeginningWith(QStringLiteral("12")));
        QVERIFY(!window->findChild<QAction *>(QStringLiteral("searchingMark"))->isVisible());
        // Other compare options prepare again in the background; the same units are found.
        search->setOptions(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
        QVERIFY(search->isSearching());
        QTRY_VERIFY(!search->isSearching());
        QCOMPARE(shownIds(*window), idsBeginningWith(QStringLiteral("12")));
    }

    // Units edited while the texts are prepared (the first one copied already, the last one
    // perhaps not yet) are tested with their new texts.
    void editsDuringPreparation()
    {
        DocumentWindow *window = openLarge();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        search->searchField()->setText(QStringLiteral("haus 2"));
        QVERIFY(search->isSearching());
        QCoreApplication::processEvents(); // a slice of copying
        // Unit 1 now matches "haus 2", unit 2 no longer does, and the last unit matches too. Texts
        // copied before these edits would give the wrong list.
        germanOf(*window, 0)->setValue(u"segValue", QStringLiteral("Haus 2 neu"));
        germanOf(*window, 1)->setValue(u"segValue", QStringLiteral("Garten")); // unit 2
        const qsizetype last = window->document()->allTUs().size() - 1;
        germanOf(*window, last)->setValue(u"segValue", QStringLiteral("Haus 2 alt"));
        window->document()->store()->processPendingChanges();
        QTRY_VERIFY(!search->isSearching());
        QStringList expected = idsBeginningWith(QStringLiteral("2"));
        expected.removeOne(QStringLiteral("2"));
        // Unit 1 goes before the units beginning with 2 and the last unit after them, as in the
        // document. This counts on the last number not beginning with 2 itself, as it would then
        // be listed twice.
        expected.prepend(QStringLiteral("1"));
        expected.append(QString::number(last + 1));
        QCOMPARE(shownIds(*window), expected);
    }

    // Closing the window or reverting while the texts are prepared stops the preparation;
    // nothing of it arrives later.
    void closingOrRevertingDuringPreparation_data()
    {
        QTest::addColumn<bool>("revert");
        QTest::newRow("close") << false;
        QTest::newRow("revert") << true;
    }
    void closingOrRevertingDuringPreparation()
    {
        QFETCH(bool, revert);
        // Each round lets one more pass of events go by, from none to three, so that the
        // interruption falls at different points of the preparation.
        for (int events = 0; events < 4; ++events) { // copying, then folding
            DocumentWindow *window = openLarge();
            QVERIFY(window);
            DocumentSearchFeature *search = searchOf(window);
            search->searchField()->setText(QStringLiteral("haus 3"));
            QVERIFY(search->isSearching());
            for (int i = 0; i < events; ++i)
                QCoreApplication::processEvents();
            if (revert) {
                QVERIFY(window->revert());
                waitForRead(*window->document());
                // The conditions are awaited together, because isSearching() could be false before
                // the new search has begun; the size shows that the new list is filtered.
                QTRY_VERIFY(!search->isSearching() && search->searchField()->text() == u"haus 3"
                            && window->unitsController()->arrangedObjects().size() == idsBeginningWith(QStringLiteral("3")).size());
            }
            const QPointer<DocumentWindow> guard(window);
            QVERIFY(window->close());
            QTRY_VERIFY(!guard);
            // Keeps the event loop running after the window is gone, so that anything still on its
            // way would arrive in this round and not in a later test.
            QTest::qWait(20);
        }
    }

    // After a revert the new unit list is searched with the same term.
    void revertKeepsTheSearch()
    {
        DocumentWindow *window = open();
        QVERIFY(window);
        DocumentSearchFeature *search = searchOf(window);
        search->searchField()->setText(QStringLiteral("garden"));
        QCOMPARE(shownIds(*window), ids("2"));
        int changes = 0;
        connect(window, &DocumentWindow::unitsControllerChanged, this, [&changes] { ++changes; });
        QVERIFY(window->revert());
        waitForRead(*window->document());
        // The new list has to be in place before the next comparison, which could otherwise be
        // answered by the old list with the same ids.
        QTRY_COMPARE(changes, 1);
        QCOMPARE(shownIds(*window), ids("2"));
    }
};

TARVEL_TEST_CLASS(tst_DocumentSearchFeature)
#include "tst_DocumentSearchFeature.moc"
