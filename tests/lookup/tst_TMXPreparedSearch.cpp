#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <lookup/SearchThreads.h>
#include <lookup/TMXPreparedSearch.h>
#include <lookup/TMXWordScoreSortDescriptor.h>
#include <lookup/LookupController.h>

#include <store/RecordAccess.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>

#include <foundation/Settings.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {
// Words with the characters where folding is not one unit for one unit.
const QStringList words{QStringLiteral("Haus"), QStringLiteral("haus"), QStringLiteral("Straße"), QStringLiteral("STRASSE"),
                        QStringLiteral("café"), QStringLiteral("cafe\u0301"), QStringLiteral("CAFE"), QStringLiteral("ﬁle"),
                        QStringLiteral("file"), QStringLiteral("ΟΔΟΣ"), QStringLiteral("οδος"), QStringLiteral("\U0001D400b"),
                        QStringLiteral("Katze"), QStringLiteral("chat")};
const QStringList codes{QStringLiteral("en"), QStringLiteral("EN-gb"), QStringLiteral("de"), QStringLiteral("de-AT"),
                        QStringLiteral("fr")};

QString randomText(QRandomGenerator &random)
{
    QStringList text;
    for (int i = 0, n = random.bounded(5); i < n; ++i)
        text << words.at(random.bounded(int(words.size())));
    return text.join(random.bounded(2) ? u' ' : u'-');
}
} // namespace

class tst_TMXPreparedSearch : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    void makeRandomStore(int units)
    {
        QRandomGenerator random(7);
        for (int i = 0; i < units; ++i) {
            TMXModelObject_TU *tu = addUnit(*m_store, m_header, 0);
            for (const QString &code : codes) {
                if (random.bounded(3) != 0) // some units lack some languages
                    addVariant(*m_store, tu, code, random.bounded(8) ? randomText(random) : QString());
            }
        }
    }

    // The units the plain filter of the mode accepts, in the store's order.
    std::vector<const TMXModelObject *> plainAnswer(int mode, const QString &term) const
    {
        const Predicate filter = LookupController::filterForSearchMode(SearchMode(mode), term);
        std::vector<const TMXModelObject *> units;
        for (const TMXModelObject *tu : m_store->fetch(m_store->model().tu())) {
            if (filter.evaluate(tu, *RecordAccess::shared()))
                units.push_back(tu);
        }
        return units;
    }

    static ListController::Objects objectsOf(const std::vector<const TMXModelObject *> &units)
    {
        ListController::Objects objects;
        for (const TMXModelObject *unit : units)
            objects.append(const_cast<TMXModelObject *>(unit));
        return objects;
    }

    void compareEveryTextMode(const QStringList &terms)
    {
        LookupController controller(m_store.get());
        using Field = TMXPreparedSearch::Field;
        const Field fields[] = {Field::SourceText, Field::TargetText, Field::AnyVariantText};
        const TextCompare::Options options[] = {TextCompare::CaseInsensitive, TextCompare::Exact,
                                                TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive};
        qsizetype found = 0;
        for (int mode = 0; mode <= 8; ++mode) {
            for (const QString &term : terms) {
                const auto prepared = controller.preparedSearch()->unitsContaining(fields[mode / 3], term, options[mode % 3]);
                QVERIFY2(prepared == plainAnswer(mode, term), qPrintable(QStringLiteral("mode %1, term «%2»").arg(mode).arg(term)));
                found += qsizetype(prepared.size());
            }
        }
        QVERIFY(found > 0); // the store and the terms do meet
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::Off, QStringLiteral("en"), QStringLiteral("de"));
        makeRandomStore(3000);
    }

    void cleanup()
    {
        m_store.reset();
    }

    // The prepared texts must give exactly the units the plain filters give, for every text
    // mode, under other languages and with fuzzy codes too.
    void answersAsThePlainFilters()
    {
        QStringList terms = words;
        terms << QStringLiteral("s") << QStringLiteral("SS") << QStringLiteral("fi") << QStringLiteral("e")
              << QStringLiteral("ς") << QStringLiteral("au") << QStringLiteral("e\u0301") << QStringLiteral("-");
        compareEveryTextMode(terms);

        TMXModelObject::setSourceLanguage(QStringLiteral("fr"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("EN-GB"), m_store.get());
        compareEveryTextMode(terms);

        m_header->setFuzzyLanguageCodes(true);
        compareEveryTextMode(terms);
    }

    // The result list takes the prepared answer whole; it must be the plain one, in order.
    void resultListGetsThePlainAnswer()
    {
        LookupController controller(m_store.get());
        controller.resetSortDescriptor();
        for (const auto &[mode, term] : {std::pair{0, QStringLiteral("haus")}, std::pair{5, QStringLiteral("strasse")},
                                         std::pair{7, QStringLiteral("ﬁle")}}) {
            controller.setSearchMode(SearchMode(mode));
            controller.setTermToLookup(term);
            controller.doLookup();
            QCOMPARE(controller.resultList()->arrangedObjects(), objectsOf(plainAnswer(mode, term)));
        }
        QVERIFY(controller.preparedSearch()->memoryBytes() > 0);
        controller.setSearchMode(SearchMode::TargetContainsExact);
        controller.doLookup();
        QCOMPARE(controller.resultList()->arrangedObjects(), objectsOf(plainAnswer(4, QStringLiteral("ﬁle"))));
        TMXModelObject::setTargetLanguage(QStringLiteral("fr"), m_store.get());
        controller.doLookup();
        QCOMPARE(controller.resultList()->arrangedObjects(), objectsOf(plainAnswer(4, QStringLiteral("ﬁle"))));
    }

    // The units of a relevance mode in the relevance order, from the plain filter and ordering.
    std::vector<const TMXModelObject *> plainRelevance(int mode, const QString &term) const
    {
        const TextCompare::Options options = mode == 10 ? TextCompare::Exact
            : mode == 9 || mode == 12                   ? TextCompare::CaseInsensitive
                                                        : TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;
        std::vector<const TMXModelObject *> units = plainAnswer(mode, term);
        const TMXWordScoreSortDescriptor ordering(term, options);
        std::stable_sort(units.begin(), units.end(), [&](const TMXModelObject *a, const TMXModelObject *b) {
            return ordering.compare(a, b, *RecordAccess::shared()) < 0;
        });
        return units;
    }

    // The word index and the folded texts must give the relevance filter's units in the
    // relevance order, whatever the spellings, languages and minimum word size.
    void relevanceAsThePlainFilterAndOrdering_data()
    {
        QTest::addColumn<int>("minimumWordSize");
        QTest::newRow("no minimum") << 0;
        QTest::newRow("four") << 4;
    }

    void relevanceAsThePlainFilterAndOrdering()
    {
        QFETCH(int, minimumWordSize);
        Settings::shared().setValue(QStringLiteral("minimumRelevanceWordSize"), minimumWordSize);
        LookupController controller(m_store.get());
        controller.resetSortDescriptor();
        const QStringList terms{QStringLiteral("haus"), QStringLiteral("Straße katze"), QStringLiteral("CAFE chat Haus"),
                                QStringLiteral("strasse STRASSE"), QStringLiteral("ﬁle file"), QStringLiteral("οδος"),
                                QStringLiteral("haus-katze"), QStringLiteral("café")};
        qsizetype found = 0;
        const auto compareAll = [&] {
            for (int mode = 9; mode < SearchModeCount; ++mode) {
                for (const QString &term : terms) {
                    controller.setSearchMode(SearchMode(mode));
                    controller.setTermToLookup(term);
                    controller.doLookup();
                    QVERIFY2(controller.resultList()->arrangedObjects() == objectsOf(plainRelevance(mode, term)),
                             qPrintable(QStringLiteral("mode %1, term «%2»").arg(mode).arg(term)));
                    found += controller.resultList()->arrangedObjects().size();
                }
            }
        };
        compareAll();
        TMXModelObject::setSourceLanguage(QStringLiteral("de"), m_store.get());
        compareAll();
        m_header->setFuzzyLanguageCodes(true);
        compareAll();
        QVERIFY(found > 0);
        Settings::shared().resetToFactoryValue(QStringLiteral("minimumRelevanceWordSize"));
    }

    // Words after a number or inline markup, and the dictionary words of Chinese and Japanese,
    // are words: every relevance mode finds them, the prepared way and the plain way alike.
    void relevanceFindsEveryWordOfASegment_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QList<int>>("units"); // positions in the fixture below, in relevance order
        QTest::addColumn<QList<int>>("unitsWithEveryWord"); // modes 12 and 13
        QTest::newRow("after a digit") << QStringLiteral("files") << QList<int>{0} << QList<int>{0};
        QTest::newRow("after a number") << QStringLiteral("delayed minutes") << QList<int>{1} << QList<int>{1};
        QTest::newRow("after inline markup") << QStringLiteral("keep your changes") << QList<int>{2} << QList<int>{2};
        QTest::newRow("chinese") << QStringLiteral("文件") << QList<int>{4, 3} << QList<int>{4, 3};
        QTest::newRow("chinese term without spaces") << QStringLiteral("打开文件") << QList<int>{4, 3} << QList<int>{4};
        QTest::newRow("japanese") << QStringLiteral("ファイル") << QList<int>{5} << QList<int>{5};
        QTest::newRow("a word before markup") << QStringLiteral("Click") << QList<int>{2} << QList<int>{2};
        QTest::newRow("words of the second segment with markup") << QStringLiteral("open menu") << QList<int>{7} << QList<int>{7};
        QTest::newRow("markup is no word") << QStringLiteral("bpt") << QList<int>{} << QList<int>{};
    }

    void relevanceFindsEveryWordOfASegment()
    {
        QFETCH(QString, term);
        QFETCH(QList<int>, units);
        QFETCH(QList<int>, unitsWithEveryWord);
        makeStore(StoreUndo::Off, QStringLiteral("en"), QStringLiteral("de"));
        QList<TMXModelObject *> fixture;
        for (const char16_t *source : {u"Copying 3 files now", u"The train was delayed by about 20 minutes.",
                                       u"Click <bpt i=\"1\"><b></bpt>Save<ept i=\"1\"></b></ept> to keep your changes.",
                                       u"复制 3 个文件", u"打开文件", u"ファイルを開く", u"Nothing here",
                                       u"Open the <bpt i=\"1\"><b></bpt>File<ept i=\"1\"></b></ept> menu."}) {
            TMXModelObject_TU *tu = addUnit(*m_store, m_header, fixture.size());
            addVariant(*m_store, tu, QStringLiteral("en"), QString::fromUtf16(source));
            fixture << tu;
        }
        const auto objects = [&](const QList<int> &positions) {
            ListController::Objects objects;
            for (int unit : positions)
                objects << fixture.at(unit);
            return objects;
        };
        LookupController controller(m_store.get());
        controller.resetSortDescriptor();
        for (int mode = 9; mode < SearchModeCount; ++mode) {
            controller.setSearchMode(SearchMode(mode));
            controller.setTermToLookup(term);
            controller.doLookup();
            const ListController::Objects expected = objects(mode >= 12 ? unitsWithEveryWord : units);
            const QString where = QStringLiteral("mode %1").arg(mode);
            QVERIFY2(controller.resultList()->arrangedObjects() == expected, qPrintable(where));
            QVERIFY2(objectsOf(plainRelevance(mode, term)) == expected, qPrintable(where));
        }
    }

    // On a real memory, against a count of its own: relevance finds at least every unit whose
    // source holds the word set apart by spaces or punctuation (after a number or a tag too),
    // and only units that hold it.
    void relevanceFindsTheWordsOfARealMemory()
    {
        const QString path = QStringLiteral(TARVEL_CORPUS_DIR "/real/en-de.tmx");
        if (!QFileInfo::exists(path))
            QSKIP(qPrintable(QStringLiteral("the shared corpus is not at %1").arg(QStringLiteral(TARVEL_CORPUS_DIR))));
        m_store = std::make_unique<RecordStore>();
        QVERIFY(!TMXLoad::loadFile(*m_store, path, 0, TMXLoad::Reader::Simple).hasError);
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        TMXModelObject::setTargetLanguage(QStringLiteral("de"), m_store.get());
        LookupController controller(m_store.get());
        controller.setSearchMode(SearchMode::SourceSharesWordIgnoringCase);
        qsizetype afterANumberOrTag = 0;
        for (const QString &word : {QStringLiteral("files"), QStringLiteral("minutes"), QStringLiteral("seconds"),
                                    QStringLiteral("items"), QStringLiteral("bytes")}) {
            const QRegularExpression apart(QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_'’.:@/-])%1(?![\\p{L}\\p{M}\\p{N}_'’.:@/-])").arg(word),
                                           QRegularExpression::CaseInsensitiveOption);
            const QRegularExpression afterNumberOrTag(QStringLiteral("[\\d>]\\W*%1").arg(word), QRegularExpression::CaseInsensitiveOption);
            controller.setTermToLookup(word);
            controller.doLookup();
            const ListController::Objects found = controller.resultList()->arrangedObjects();
            const QSet<void *> foundSet(found.begin(), found.end());
            qsizetype setApart = 0;
            for (TMXModelObject *record : m_store->fetch(m_store->model().tu())) {
                const auto *tu = static_cast<TMXModelObject_TU *>(record);
                const QString source = tu->sourceLanguageText();
                if (apart.match(source).hasMatch()) {
                    ++setApart;
                    QVERIFY2(foundSet.contains(record), qPrintable(source));
                    afterANumberOrTag += afterNumberOrTag.match(source).hasMatch();
                } else if (foundSet.contains(record)) {
                    QVERIFY2(source.contains(word, Qt::CaseInsensitive), qPrintable(source));
                }
            }
            QVERIFY2(setApart > 0, qPrintable(word));
        }
        QVERIFY(afterANumberOrTag > 0); // the case that was missed is there
    }

    // Prepared on a thread, the answers are the same; a change meanwhile stops the work, and
    // the answer follows the change.
    void preparedInTheBackground()
    {
        LookupController controller(m_store.get());
        TMXPreparedSearch *prepared = controller.preparedSearch();
        prepared->prepareInBackground(TextCompare::CaseInsensitive);
        QVERIFY(prepared->isPreparingInBackground());
        QTRY_VERIFY(!prepared->isPreparingInBackground());
        QVERIFY(prepared->memoryBytes() > 0);
        compareEveryTextMode({QStringLiteral("haus"), QStringLiteral("strasse"), QStringLiteral("ﬁle")});

        prepared->drop();
        prepared->prepareInBackground(TextCompare::CaseInsensitive);
        TMXModelObject_TU *first = nullptr;
        for (TMXModelObject *record : m_store->fetch(m_store->model().tu())) {
            first = static_cast<TMXModelObject_TU *>(record);
            if (!first->tuvs().isEmpty())
                break;
        }
        first->tuvs().first()->setValue(u"segValue", QStringLiteral("zebra"));
        QVERIFY(!prepared->isPreparingInBackground());
        const auto zebras = prepared->unitsContaining(TMXPreparedSearch::Field::AnyVariantText, QStringLiteral("ZEBRA"),
                                                      TextCompare::CaseInsensitive);
        QCOMPARE(zebras, std::vector<const TMXModelObject *>{first});
    }

    // The units of every mode, cut into slices searched side by side or kept whole on one
    // thread: the same units in the same order, whether prepared in the background or here.
    void manyThreadsAnswerAsOne_data()
    {
        QTest::addColumn<bool>("inTheBackground");
        QTest::newRow("prepared on asking") << false;
        QTest::newRow("prepared in the background") << true;
    }

    void manyThreadsAnswerAsOne()
    {
        QFETCH(bool, inTheBackground);
        const QStringList terms{QStringLiteral("haus"), QStringLiteral("Straße katze"), QStringLiteral("ﬁle file"),
                                QStringLiteral("e"), QStringLiteral("CAFE chat Haus")};
        const auto answer = [&](int threads, QList<ListController::Objects> &results) {
            SearchThreads::setCount(threads);
            LookupController controller(m_store.get());
            controller.resetSortDescriptor();
            if (inTheBackground) {
                controller.preparedSearch()->prepareInBackground(TextCompare::CaseInsensitive);
                QTRY_VERIFY(!controller.preparedSearch()->isPreparingInBackground());
            }
            for (int mode = 0; mode < SearchModeCount; ++mode) {
                for (const QString &term : terms) {
                    controller.setSearchMode(SearchMode(mode));
                    controller.setTermToLookup(term);
                    controller.doLookup();
                    results.append(controller.resultList()->arrangedObjects());
                }
            }
            QVERIFY(controller.preparedSearch()->memoryBytes() > 0); // the answers were the prepared ones
        };
        const int machine = SearchThreads::count();
        QList<ListController::Objects> one;
        QList<ListController::Objects> many;
        answer(1, one);
        answer(7, many); // slices of 448 units
        SearchThreads::setCount(machine);
        QCOMPARE(many, one);
        QVERIFY(std::any_of(one.begin(), one.end(), [](const ListController::Objects &units) { return !units.isEmpty(); }));
    }

    // A look-up while the thread prepares does not wait for it: it gets the plain filter's
    // units in the plain order, in every mode, and the prepared answers once it is done.
    void lookupWhilePreparingGetsThePlainAnswer()
    {
        LookupController controller(m_store.get());
        controller.resetSortDescriptor();
        TMXPreparedSearch *prepared = controller.preparedSearch();
        int announcements = 0;
        connect(prepared, &TMXPreparedSearch::preparingInBackgroundChanged, this, [&] { ++announcements; });
        prepared->prepareInBackground(TextCompare::CaseInsensitive);
        QCOMPARE(announcements, 1);
        const auto lookUpEveryMode = [&](const QString &term) {
            for (int mode = 0; mode < SearchModeCount; ++mode) {
                controller.setSearchMode(SearchMode(mode));
                controller.setTermToLookup(term);
                controller.doLookup();
                const auto expected = LookupController::isRelevanceMode(SearchMode(mode)) ? plainRelevance(mode, term)
                                                                                  : plainAnswer(mode, term);
                QVERIFY2(controller.resultList()->arrangedObjects() == objectsOf(expected),
                         qPrintable(QStringLiteral("mode %1, term «%2»").arg(mode).arg(term)));
            }
        };
        lookUpEveryMode(QStringLiteral("Straße haus"));
        QVERIFY(prepared->isPreparingInBackground()); // the look-ups took nothing from the thread
        QTRY_VERIFY(!prepared->isPreparingInBackground());
        QCOMPARE(announcements, 2);
        QVERIFY(prepared->memoryBytes() > 0);
        lookUpEveryMode(QStringLiteral("Straße haus"));
    }

    // Other languages make other texts sources and targets, and nothing more: the folded texts
    // and the words stay once the store has reported the change, and answer under them.
    void aChangeOfLanguagesKeepsWhatWasPrepared()
    {
        LookupController controller(m_store.get());
        TMXPreparedSearch *prepared = controller.preparedSearch();
        prepared->prepareInBackground(TextCompare::CaseInsensitive);
        QTRY_VERIFY(!prepared->isPreparingInBackground());
        const qsizetype bytes = prepared->memoryBytes();
        TMXModelObject::setSourceLanguage(QStringLiteral("de"), m_store.get());
        m_store->processPendingChanges();
        QVERIFY2(prepared->memoryBytes() > bytes / 2, qPrintable(QString::number(prepared->memoryBytes())));
        compareEveryTextMode({QStringLiteral("haus"), QStringLiteral("katze")});
    }

    // The thread reads the languages while it groups the variants: a change of them stops it
    // there and starts it again, a change after that only outdates the roles it read. Either
    // way the search keeps preparing without this thread doing the work, look-ups meanwhile
    // get the plain answers under the new languages, and the prepared ones follow them too.
    void languagesChangedWhilePreparing_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("milliseconds"); // the thread's head start
        QTest::newRow("before the thread starts") << false << 0;
        QTest::newRow("as it starts") << true << 0;
        QTest::newRow("a little later") << true << 2;
        QTest::newRow("later") << true << 20;
    }

    void languagesChangedWhilePreparing()
    {
        QFETCH(bool, started);
        QFETCH(int, milliseconds);
        LookupController controller(m_store.get());
        controller.resetSortDescriptor();
        TMXPreparedSearch *prepared = controller.preparedSearch();
        int announcements = 0;
        connect(prepared, &TMXPreparedSearch::preparingInBackgroundChanged, this, [&] { ++announcements; });
        prepared->prepareInBackground(TextCompare::CaseInsensitive);
        // The units are fetched as the thread starts; it is left to work without the event loop.
        for (int turn = 0; started && prepared->memoryBytes() == 0 && turn < 100; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(!started || prepared->memoryBytes() > 0);
        QTest::qSleep(milliseconds);

        TMXModelObject::setSourceLanguage(QStringLiteral("fr"), m_store.get());
        m_header->setFuzzyLanguageCodes(true);
        QVERIFY(prepared->isPreparingInBackground());
        controller.setSearchMode(SearchMode::SourceContainsIgnoringCase);
        controller.setTermToLookup(QStringLiteral("haus"));
        controller.doLookup();
        QVERIFY(controller.resultList()->arrangedObjects() == objectsOf(plainAnswer(0, QStringLiteral("haus"))));
        QTRY_VERIFY(!prepared->isPreparingInBackground());
        QCOMPARE(announcements, 2); // one preparation, however often it started
        QVERIFY(prepared->memoryBytes() > 0);
        compareEveryTextMode({QStringLiteral("haus"), QStringLiteral("strasse"), QStringLiteral("ﬁle"), QStringLiteral("chat")});
        controller.setSearchMode(SearchMode::SourceSharesWordIgnoringCaseAndAccents);
        controller.setTermToLookup(QStringLiteral("Straße katze"));
        controller.doLookup();
        QVERIFY(controller.resultList()->arrangedObjects() == objectsOf(plainRelevance(11, QStringLiteral("Straße katze"))));
    }

    // The thread reads the store's texts in place: a store that goes stops it first.
    void aStoreThatGoesStopsThePreparation()
    {
        TMXPreparedSearch prepared(m_store.get());
        prepared.prepareInBackground(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
        QVERIFY(prepared.isPreparingInBackground());
        m_store.reset();
        QVERIFY(!prepared.isPreparingInBackground());
        QVERIFY(prepared.unitsContaining(TMXPreparedSearch::Field::AnyVariantText, QStringLiteral("haus"),
                                         TextCompare::CaseInsensitive)
                    .empty());
    }

    // A filter made before a change answers from the texts after it.
    void filterFollowsLanguageChanges()
    {
        LookupController controller(m_store.get());
        const Predicate filter = controller.preparedFilterForSearchMode(SearchMode::SourceContainsIgnoringCase, QStringLiteral("katze"));
        const auto countAccepted = [&] {
            qsizetype n = 0;
            for (const TMXModelObject *tu : m_store->fetch(m_store->model().tu()))
                n += filter.evaluate(tu, *RecordAccess::shared());
            return n;
        };
        QCOMPARE(countAccepted(), qsizetype(plainAnswer(0, QStringLiteral("katze")).size()));
        TMXModelObject::setSourceLanguage(QStringLiteral("de"), m_store.get());
        QCOMPARE(countAccepted(), qsizetype(plainAnswer(0, QStringLiteral("katze")).size()));
        QVERIFY(countAccepted() > 0);
    }
};

TARVEL_TEST_CLASS(tst_TMXPreparedSearch)

#include "tst_TMXPreparedSearch.moc"
