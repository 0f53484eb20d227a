/*
 * Checks that text look-ups see a segment without its TMX markup, while highlight ranges still
 * count in the raw segment string. Before each row, init() fills a store with four units and
 * builds a controller on it; a unit's index in m_units gives its label in the expected results, u0
 * to u3. One data-driven test runs a term through the plain filter and through the controller's
 * prepared filter and expects the same units from both. The other gives the controller a raw
 * segment and compares the ranges that come back.
 */
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <lookup/LookupController.h>
#include <lookup/TMXPreparedSearch.h>

#include <store/RecordAccess.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_TU.h>

#include <foundation/Settings.h>

#include <QTest>

#include <memory>

// The data tables carry these types as meta types in addColumn and QFETCH.
Q_DECLARE_METATYPE(TextRange)
Q_DECLARE_METATYPE(SearchMode)

namespace {
using Ranges = QList<TextRange>;

const QString kClickSave = QStringLiteral("Click <bpt i=\"1\"><b></bpt>Save<ept i=\"1\"></b></ept> now");
} // namespace

// Look-ups in the text modes read segments as they are shown: without their markup.
class tst_TMXShownText : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // Rows name units by their position here, so a new fixture unit belongs at the end; anywhere
    // else it renumbers the units after it.
    QList<TMXModelObject_TU *> m_units;
    std::unique_ptr<LookupController> m_controller;

    void addFixtureUnit(const QString &en, const QString &de)
    {
        TMXModelObject_TU *tu = addUnit(*m_store, m_header, m_units.size());
        addVariant(*m_store, tu, QStringLiteral("en"), en, 0);
        addVariant(*m_store, tu, QStringLiteral("de"), de, 1);
        m_units.append(tu);
    }

    // Labels are sorted so that two results compare equal whatever order they arrive in. A record
    // that is not in m_units gets -1 from indexOf and shows up as u-1, which no row expects.
    QStringList names(const QList<void *> &records) const
    {
        QStringList result;
        for (void *r : records)
            result.append(QStringLiteral("u%1").arg(m_units.indexOf(static_cast<TMXModelObject_TU *>(r))));
        result.sort();
        return result;
    }

    QList<void *> allUnits() const { return QList<void *>(m_units.cbegin(), m_units.cend()); }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::Off);
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        m_units.clear();
        addFixtureUnit(kClickSave, QStringLiteral("Klicken Sie auf <ph x=\"1\"/>Speichern"));
        addFixtureUnit(QStringLiteral("Press <hi >bold</hi> text"), QStringLiteral("Fett <hi >drucken</hi>"));
        // The bracketed b stands in plain text here, not inside a bpt element as in u0, so it is
        // part of what is shown.
        addFixtureUnit(QStringLiteral("Write <b> in the file"), QStringLiteral("Schreiben Sie <b>"));
        addFixtureUnit(QStringLiteral("plain save"), QStringLiteral("einfach speichern"));
        m_store->processPendingChanges();
        Settings::shared().setValue(QStringLiteral("minimumRelevanceWordSize"), 3);
        m_controller = std::make_unique<LookupController>(m_store.get());
    }

    void cleanup()
    {
        // The controller was built on a raw pointer to the store, so it is destroyed first.
        m_controller.reset();
        m_units.clear();
        m_store.reset();
    }

    void findsWhatIsShown_data()
    {
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("found");
        using M = SearchMode;
        QTest::newRow("phrase across a tag") << M::SourceContainsIgnoringCase << "Click Save" << QStringList{"u0"};
        QTest::newRow("phrase across an element") << M::SourceContainsExact << "Press bold text" << QStringList{"u1"};
        QTest::newRow("tag name") << M::SourceContainsIgnoringCase << "bpt" << QStringList{};
        QTest::newRow("attribute") << M::AnyLanguageContainsIgnoringCase << "i=\"1\"" << QStringList{};
        // The source of u0 holds the same three characters inside its bpt element, so finding u2
        // alone shows that native code is dropped along with the tags around it.
        QTest::newRow("native code") << M::SourceContainsExact << "<b>" << QStringList{"u2"};
        QTest::newRow("text that looks like a tag") << M::TargetContainsExact << "<b>" << QStringList{"u2"};
        QTest::newRow("empty element") << M::TargetContainsIgnoringCase << "auf Speichern" << QStringList{"u0"};
        // Both variants of u1 contain hi elements and no unit shows the letters hi, so a hit could
        // come only from markup.
        QTest::newRow("hi tag") << M::AnyLanguageContainsIgnoringCaseAndAccents << "hi" << QStringList{};
        QTest::newRow("words around markup") << M::SourceContainsIgnoringCase << "save" << QStringList{"u0", "u3"};
        // One shared word is enough here: save matches u0 and u3, and bpt adds nothing because it
        // occurs only as markup.
        QTest::newRow("relevance") << M::SourceSharesWordIgnoringCase << "save bpt" << QStringList{"u0", "u3"};
    }

    // The plain filter and the prepared search agree, markup or not.
    void findsWhatIsShown()
    {
        QFETCH(SearchMode, mode);
        QFETCH(QString, term);
        QFETCH(QStringList, found);
        const Predicate plain = LookupController::filterForSearchMode(mode, term);
        QCOMPARE(names(plain.filtered(allUnits(), *RecordAccess::shared())), found);
        const Predicate prepared = m_controller->preparedFilterForSearchMode(mode, term);
        m_controller->resultList()->setFilterPredicate(prepared);
        QList<void *> listed;
        for (TMXModelObject *record : m_controller->resultList()->arrangedRecords())
            listed.append(record);
        QCOMPARE(names(listed), found);
    }

    void highlightsLieInTheSegment_data()
    {
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("term");
        QTest::addColumn<Ranges>("ranges");
        using M = SearchMode;
        // «Click » 6, «<bpt i="1">» 11, «<b>» 3, «</bpt>» 6: «Save» at 26.
        QTest::newRow("across a tag") << M::SourceContainsIgnoringCase << kClickSave << "Click Save" << Ranges{{0, 30}};
        QTest::newRow("after a tag") << M::SourceContainsIgnoringCase << kClickSave << "save" << Ranges{{26, 4}};
        QTest::newRow("after the end tag") << M::AnyLanguageContainsExact << kClickSave << "now" << Ranges{{kClickSave.size() - 3, 3}};
        // The range covers the element between the two letters: 1 for a, 11 for the ph element and
        // 1 for b make 13.
        QTest::newRow("empty element between") << M::SourceContainsExact << "a<ph x=\"1\"/>b" << "ab" << Ranges{{0, 13}};
        QTest::newRow("no markup") << M::SourceContainsExact << "plain save" << "save" << Ranges{{6, 4}};
        QTest::newRow("markup itself") << M::SourceContainsExact << kClickSave << "bpt" << Ranges{};
        // Each word gets its own range in relevance mode, so the markup between Click and Save
        // stays outside both, unlike the single range of 30 for the phrase.
        QTest::newRow("relevance words") << M::SourceSharesWordIgnoringCase << kClickSave << "click save"
                                         << Ranges{{0, 5}, {26, 4}};
    }

    void highlightsLieInTheSegment()
    {
        QFETCH(SearchMode, mode);
        QFETCH(QString, text);
        QFETCH(QString, term);
        QFETCH(Ranges, ranges);
        m_controller->setTermToLookup(term);
        m_controller->setSearchMode(mode);
        QCOMPARE(m_controller->highlightedSearchTermRangesInSourceString(text), ranges);
    }
};

TARVEL_TEST_CLASS(tst_TMXShownText)
#include "tst_TMXShownText.moc"
