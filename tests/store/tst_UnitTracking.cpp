/*
 * Checks how a translation unit follows its variants: cached word counts, reactions put off to a
 * later turn of the event loop, and the notifications and signals that come out of them. Each test
 * gets a fresh store from init(), builds units through followingUnit(), edits variants and then
 * calls settle() before it looks at deferred results. Values that must be right at once are
 * compared before settle(). The later tests cover attributes written by UnitOperations, their
 * removal and undo, and a store reset while a reaction is still waiting.
 */
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/UnitOperations.h>
#include <store/UnitTracking.h>

#include <foundation/NotificationQueue.h>
#include <foundation/Settings.h>
#include <foundation/UndoManager.h>

#include <QTest>

#include <thread>

namespace {
// Takes the base pointer on purpose: fromValue() then stores a TMXModelObject pointer for a header
// and a unit alike. Given a derived pointer directly, it would make a QVariant of another type.
QVariant record(TMXModelObject *r)
{
    return QVariant::fromValue(r);
}

// Counts the notifications of one name, per sender, until it goes away.
class NotificationCounter : public QObject
{
public:
    explicit NotificationCounter(const QString &name)
    {
        // The null second argument sets no limit on the sender, so one counter hears several
        // units; burstOfEditsReactsOnce relies on that.
        NotificationQueue::defaultQueue().addObserver(name, nullptr, this, [this](const Notification &n) {
            senders.append(n.object);
        });
    }
    // One entry per notification in order of arrival, so a sender that posts twice is listed
    // twice. Comparing the whole list therefore checks the number, the senders and their order
    // together. The pointers serve for comparison and aren't dereferenced.
    QList<const void *> senders;
};
} // namespace

// QTest calls init() and cleanup() around each test function, and around each data row of one, so
// no record survives from one row to the next. Time counts in turns of the event loop: whether
// processEvents() has run between two steps decides if a unit already follows its variants.
class tst_UnitTracking : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // A unit with variants "en" and "de", made in an earlier turn so that it follows them.
    TMXModelObject_TU *followingUnit(const QString &en = QStringLiteral("house"), const QString &de = QStringLiteral("Haus"))
    {
        // Setup uses primitive values, which announce nothing, so building the unit doesn't add to
        // what a test counts later.
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", record(m_header));
        for (const auto &[lang, text] : {std::pair{QStringLiteral("en"), en}, std::pair{QStringLiteral("de"), de}}) {
            TMXModelObject_TUV *tuv = m_store->insertNewTUV();
            tuv->setPrimitiveValue(u"xml__lang", lang);
            tuv->setPrimitiveValue(u"segValue", text);
            // The parent comes last, so the variant already has its language and text when it
            // joins the unit.
            tuv->setPrimitiveValue(u"parent", record(tu));
        }
        QCoreApplication::processEvents(); // the next turn: now it follows
        return tu;
    }

    // Lets the deferred reactions run and the queued notifications be posted.
    static void settle()
    {
        // More than one pass, because an event handled in one pass may queue work for the next:
        // the reaction has to run first, and the notification it queues can be posted after that.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // Keeps the loop running for another 20 ms, so that work waiting on a short timer gets its
        // chance too. Tests that expect silence need this, since they would otherwise pass merely
        // by looking too early.
        QTest::qWait(20);
    }

private Q_SLOTS:
    void init()
    {
        // The header languages match those of followingUnit(), which makes "en" the source variant
        // and "de" the target. The undo manager doesn't group by event here, so a test that undoes
        // opens and closes its own group.
        makeStore(StoreUndo::GroupsOpenedByTest, QStringLiteral("en"), QStringLiteral("de"));
    }

    void cleanup()
    {
        // The store goes first and the loop is drained after it, so that what is still queued runs
        // out here and doesn't reach the counters of the next test.
        m_store.reset();
        settle();
    }

    void wordsAreCountedOnceAndFollowTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("wordCount");
        QTest::addColumn<qint64>("uniqueWords");
        // wordCount tells "The" from "the", uniqueWords doesn't: The, cat, and, the, dog make 5,
        // and 4 once case is ignored. In the next row both spellings are "the", so the repeated
        // word drops out of both numbers and each is 4.
        QTest::newRow("case makes distinct words") << "The cat and the dog" << qint64(5) << qint64(4);
        QTest::newRow("a repeated word counts once") << "the cat and the dog" << qint64(4) << qint64(4);
        QTest::newRow("no text") << QString() << qint64(0) << qint64(0);
    }

    void wordsAreCountedOnceAndFollowTheText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, wordCount);
        QFETCH(qint64, uniqueWords);
        TMXModelObject_TU *tu = followingUnit(text);
        TMXModelObject_TUV *en = tu->tuvForLanguage(QStringLiteral("en"));
        QCOMPARE(en->wordCount(), wordCount);
        QCOMPARE(qint64(en->uniqueWords().size()), uniqueWords);
        // Equal to the count of the "en" variant because the header names "en" as its source
        // language.
        QCOMPARE(tu->sourceLanguageWordCount(), wordCount);
        // The total adds up the variants: in the first row 5 for "en" and 1 for "de" make 6, and
        // without a source text it is 0 + 1.
        QCOMPARE(tu->value(u"totalWordCount").toLongLong(), wordCount + 1); // "Haus"

        // The reads above have filled the caches, so this edit shows that setValue() invalidates
        // them at once. The announcement of a text may wait for the next turn; the words may not.
        en->setValue(u"segValue", QStringLiteral("one two"));
        QCOMPARE(en->wordCount(), qint64(2)); // asked in the same turn: the new text's words
        QCOMPARE(en->value(u"words").value<QSet<QString>>(), (QSet<QString>{"one", "two"}));
    }

    // A background word count reads variants from its own thread: the computed words equal the
    // cached ones, and they neither come from nor go into the caches.
    void computedWordsLeaveTheCachesAlone_data()
    {
        // Same rows as the test above, so computed and cached words are held to the same numbers.
        wordsAreCountedOnceAndFollowTheText_data();
    }

    void computedWordsLeaveTheCachesAlone()
    {
        QFETCH(QString, text);
        QFETCH(qint64, wordCount);
        QFETCH(qint64, uniqueWords);
        TMXModelObject_TUV *en = followingUnit(text)->tuvForLanguage(QStringLiteral("en"));
        QSet<QString> computed, computedUnique;
        // Starts at a value that no count can have. With 0, the row without text would pass even
        // if the thread had stored nothing.
        qint64 computedCount = -1;
        // The lambda writes to locals of this function by reference. That holds because the main
        // thread touches neither them nor the variant until join() has returned.
        std::thread counter([&] {
            computed = en->computeWords();
            computedUnique = en->computeUniqueWords();
            computedCount = en->computeWordCount();
        });
        counter.join();
        QCOMPARE(computedCount, wordCount);
        QCOMPARE(qint64(computedUnique.size()), uniqueWords);
        // words() and uniqueWords() leave their caches filled with the first text, which the
        // checks after the primitive change depend on.
        QCOMPARE(computed, en->words());
        QCOMPARE(computedUnique, en->uniqueWords());

        // A primitive change leaves the caches as they were: the cached path still answers the
        // old text, the computed one reads the text as it is.
        en->setPrimitiveSegValue(u"fresh words");
        // In the row without text this expects 0 although the variant now holds two words: an
        // empty result counts as a filled cache and isn't worked out again.
        QCOMPARE(en->wordCount(), wordCount);
        QCOMPARE(en->computeWords(), (QSet<QString>{"fresh", "words"}));
        QCOMPARE(en->wordCount(), wordCount); // computing filled nothing
        // Emptied so that the next steps can tell who fills the caches: text is computed, then
        // replaced by "other". Had computeWords() stored its result, words() would answer with the
        // earlier text.
        en->dropWordCaches();
        en->setPrimitiveSegValue(text);
        (void)en->computeWords();
        en->setPrimitiveSegValue(u"other");
        QCOMPARE(en->words(), QSet<QString>{"other"}); // computing earlier filled nothing either
    }

    // The unit has no parent either, so no header gives it a target language. Both counts must
    // come out as 0 rather than depend on finding a variant.
    void unitWithoutVariantsHasNoWords()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        QCOMPARE(tu->totalWordCount(), qint64(0));
        QCOMPARE(tu->targetLanguageWordCount(), qint64(0));
    }

    // Two edits of the target text in one turn: one reaction and one notification for the unit.
    void burstOfEditsReactsOnce()
    {
        TMXModelObject_TU *tu = followingUnit();
        TMXModelObject_TU *other = followingUnit();
        NotificationCounter texts(UnitTracking::tuTextChangedNotificationName());
        int targetTextAnnounced = 0;
        connect(m_store.get(), &RecordStore::derivedValueDidChange, this, [&](TMXModelObject *r, const QString &key) {
            // The comparison adds 1 or 0. Asking for the unit as well as the key keeps
            // announcements about the other unit out of the count.
            targetTextAnnounced += r == tu && key == u"targetLanguageText";
        });
        TMXModelObject_TUV *de = tu->targetLanguageTuv();
        de->setValue(u"segValue", QStringLiteral("Hütte"));
        de->setValue(u"segValue", QStringLiteral("Gebäude"));
        // An edit of the second unit between the first unit's edits and the reaction: edits are
        // merged per unit, not across units.
        other->sourceLanguageTuv()->setValue(u"segValue", QStringLiteral("building"));
        QCOMPARE(targetTextAnnounced, 0); // the reaction waits for the next turn
        settle();
        QCOMPARE(targetTextAnnounced, 1);
        // Three edits give two entries, one per unit, in the order in which the units were first
        // edited.
        QCOMPARE(texts.senders, (QList<const void *>{tu, other}));
    }

    void changesAreIgnoredWhereTheUnitDoesNotFollow()
    {
        NotificationCounter texts(UnitTracking::tuTextChangedNotificationName());
        // New in this turn: the unit starts following at the next.
        TMXModelObject_TU *fresh = m_store->insertNewTU();
        TMXModelObject_TUV *tuv = m_store->insertNewTUV();
        // setValue() is used here, unlike in followingUnit(), so these changes are announced by
        // the store and still must not lead to a notification for a unit that is new in this turn.
        tuv->setValue(u"parent", record(fresh));
        tuv->setValue(u"segValue", QStringLiteral("new"));
        // Unfollowed on purpose.
        TMXModelObject_TU *quiet = followingUnit();
        // followingUnit() has let a turn pass, so the unit does follow by now and there is
        // something to stop.
        UnitTracking::unobserveTuvs(*quiet);
        quiet->tuvs().first()->setValue(u"segValue", QStringLiteral("changed"));
        // Deleted.
        TMXModelObject_TU *gone = followingUnit();
        TMXModelObject_TUV *goneVariant = gone->tuvs().first(); // deleting the unit detaches it
        m_store->deleteRecord(gone);
        goneVariant->setValue(u"segValue", QStringLiteral("changed"));
        settle();
        // One check for the new, the unfollowed and the deleted unit; it has to come after
        // settle(), when a wrongly queued notification would have arrived.
        QVERIFY(texts.senders.isEmpty());

        // The unfollowed unit needs this call to be heard again. The new one doesn't: settle() has
        // given it the turn after which it follows by itself.
        UnitTracking::observeTuvs(*quiet);
        quiet->tuvs().first()->setValue(u"segValue", QStringLiteral("heard"));
        fresh->tuvs().first()->setValue(u"segValue", QStringLiteral("heard"));
        settle();
        // Exactly the two edits just made. The changes ignored earlier aren't delivered late,
        // which would raise the number.
        QCOMPARE(texts.senders.size(), 2);
    }

    void languageChangesQueueOneNotificationPerUnit()
    {
        TMXModelObject_TU *tu = followingUnit();
        NotificationCounter languages(UnitTracking::tuLanguagesChangedNotificationName());
        int dictionaryAnnounced = 0;
        connect(m_store.get(), &RecordStore::recordDidChange, this, [&](TMXModelObject *r, const QString &key) {
            dictionaryAnnounced += r == tu && key == u"segValuesAsLanguageKeyedDictionary";
        });
        // Changes both variants, "en" to "EN" and "de" to "DE", within one turn. Two changes of
        // language must merge into one notification and one announcement of the dictionary.
        for (TMXModelObject_TUV *tuv : tu->tuvs())
            tuv->setValue(u"xml__lang", tuv->xml__lang().toUpper());
        settle();
        QCOMPARE(languages.senders, (QList<const void *>{tu}));
        QCOMPARE(dictionaryAnnounced, 1);
    }

    // What is derived from a changed value is announced with it.
    void dependentValuesAreAnnounced()
    {
        TMXModelObject_TU *tu = followingUnit();
        QStringList announced;
        // Shared by both signals, as the test asks that a key is announced but not through which
        // of the two.
        const auto note = [&](TMXModelObject *r, const QString &key) {
            if (r == tu)
                announced << key;
        };
        connect(m_store.get(), &RecordStore::recordDidChange, this, note);
        connect(m_store.get(), &RecordStore::derivedValueDidChange, this, note);
        TMXModelObject_TUV *fr = m_store->insertNewTUV();
        // The new variant has neither language nor text, yet joining the unit is enough to
        // announce the source and target values, which depend on the set of variants. The keys are
        // checked without settle(), so they must be announced before setValue() returns.
        fr->setValue(u"parent", record(tu));
        for (const char *key : {"tuvs", "sourceLanguageTuv", "sourceLanguageText", "targetLanguageText", "displayName",
                                "segValuesAsLanguageKeyedDictionary"})
            QVERIFY2(announced.contains(QString::fromLatin1(key)), key);
    }

    // Each row turns on one setting and names the attribute it should fill; onHeader tells whether
    // that attribute belongs to the header or to the unit.
    void bumpUpdateAttributesFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("onHeader");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("creator") << "createTU_SetCreator" << false << "creationid";
        QTest::newRow("creation date") << "createTU_SetCreationDate" << false << "creationdate";
        QTest::newRow("tool") << "createTU_SetCreationTool" << false << "creationtool";
        QTest::newRow("tool version") << "createTU_SetCreationToolVersion" << false << "creationtoolversion";
        QTest::newRow("document changer") << "createTU_UpdateDocChanger" << true << "changeid";
        QTest::newRow("document change date") << "createTU_UpdateDocChangeDate" << true << "changedate";
    }

    void bumpUpdateAttributesFollowsTheSettings()
    {
        QFETCH(QString, setting);
        QFETCH(bool, onHeader);
        QFETCH(QString, attribute);
        Settings &settings = Settings::shared();
        const QStringList keys{"createTU_SetCreator", "createTU_SetCreationDate", "createTU_SetCreationTool",
                               "createTU_SetCreationToolVersion", "createTU_CreateSourceAndTargetTUVs",
                               "createTU_UpdateDocChanger", "createTU_UpdateDocChangeDate"};
        // Writes every key, not just the one under test, so that factory values can't add
        // attributes. No row names createTU_CreateSourceAndTargetTUVs, so it stays false and the
        // unit must end up without variants.
        for (const QString &key : keys)
            settings.setValue(key, key == setting);
        // The name to be written, used for creationid on the unit and for changeid on the header.
        settings.setValue(QStringLiteral("creationid"), QStringLiteral("translator"));

        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", record(m_header));
        // Forgets the insertion above, so that the undo() below takes back the group opened next
        // and nothing before it.
        m_store->undoManager()->removeAllActions();
        m_store->beginUndoGroup(QStringLiteral("Insert translation unit"));
        UnitOperations::bumpUpdateAttributes(*tu);
        m_store->endUndoGroup();

        TMXModelObject *target = onHeader ? static_cast<TMXModelObject *>(m_header) : tu;
        QVERIFY(target->value(attribute).isValid());
        // Counts the attributes present among four on the unit and two on the header. Together
        // with the check that the expected one is valid, a sum of 1 rules out the other five.
        int set = 0;
        for (const char *name : {"creationid", "creationdate", "creationtool", "creationtoolversion"})
            set += tu->value(QString::fromLatin1(name)).isValid();
        set += m_header->value(u"changeid").isValid() + m_header->value(u"changedate").isValid();
        QCOMPARE(set, 1); // only what the setting asks
        QVERIFY(tu->tuvs().isEmpty());
        if (attribute == u"creationid" || attribute == u"changeid")
            QCOMPARE(target->value(attribute).toString(), QStringLiteral("translator"));

        m_store->undoManager()->undo();
        // Undo must remove the attribute, not leave it empty: an invalid QVariant means that no
        // value is there.
        QVERIFY(!target->value(attribute).isValid());
        // The settings object is shared by the whole process, so the keys go back to their factory
        // values for the rows and tests that follow.
        for (const QString &key : keys)
            settings.resetToFactoryValue(key);
        settings.resetToFactoryValue(QStringLiteral("creationid"));
    }

    void bumpUpdateAttributesCanMakeTheDocumentLanguages()
    {
        Settings &settings = Settings::shared();
        settings.setValue(QStringLiteral("createTU_CreateSourceAndTargetTUVs"), true);
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", record(m_header));
        UnitOperations::bumpUpdateAttributes(*tu);
        QStringList codes;
        for (const TMXModelObject_TUV *tuv : tu->tuvs())
            codes << tuv->xml__lang();
        // The languages come from the header set up in init(), source before target.
        QCOMPARE(codes, (QStringList{"en", "de"}));
        settings.resetToFactoryValue(QStringLiteral("createTU_CreateSourceAndTargetTUVs"));
    }

    void removeAttributesKeepsWhatTheRecordNeeds()
    {
        TMXModelObject_TU *tu = followingUnit();
        TMXModelObject_TUV *en = tu->tuvForLanguage(QStringLiteral("en"));
        tu->setPrimitiveValue(u"tuid", QStringLiteral("7"));
        tu->setPrimitiveValue(u"segtype", QStringLiteral("sentence"));
        en->setPrimitiveValue(u"creationid", QStringLiteral("me"));
        m_header->setPrimitiveValue(u"srclang", QStringLiteral("en"));
        m_header->setPrimitiveValue(u"changeid", QStringLiteral("me"));
        m_store->undoManager()->removeAllActions();

        m_store->beginUndoGroup(QStringLiteral("Delete attributes"));
        // The casts give the braced list one element type; a unit, a variant and a header pointer
        // wouldn't agree on one.
        for (TMXModelObject *r : {static_cast<TMXModelObject *>(tu), static_cast<TMXModelObject *>(en),
                                  static_cast<TMXModelObject *>(m_header)})
            r->removeAttributes();
        m_store->endUndoGroup();
        QVERIFY(!tu->value(u"tuid").isValid());
        QVERIFY(!tu->value(u"segtype").isValid());
        QVERIFY(!en->value(u"creationid").isValid());
        // Language and text are stored under keys just like creationid, but they are the content
        // of the variant and must outlive the removal.
        QCOMPARE(en->xml__lang(), QStringLiteral("en"));
        QCOMPARE(en->segValue(), QStringLiteral("house"));
        QCOMPARE(m_header->value(u"srclang").toString(), QStringLiteral("en")); // required by TMX
        QVERIFY(!m_header->value(u"changeid").isValid());

        // A single undo brings back values on three records because their removals share one
        // group.
        m_store->undoManager()->undo();
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("7"));
        QCOMPARE(en->value(u"creationid").toString(), QStringLiteral("me"));
        QCOMPARE(m_header->value(u"changeid").toString(), QStringLiteral("me"));
    }

    void resetDropsPendingReactions()
    {
        TMXModelObject_TU *tu = followingUnit();
        NotificationCounter texts(UnitTracking::tuTextChangedNotificationName());
        // The unit follows its variants, so this leaves a reaction waiting for the next turn. The
        // reset has to come before the event loop runs, or there would be nothing pending to drop.
        tu->tuvs().first()->setValue(u"segValue", QStringLiteral("changed"));
        m_store->reset();
        // Read directly after the reset, while the record object can still be asked; tu isn't used
        // again once settle() has run.
        QVERIFY(tu->isTurningIntoFault());
        settle();
        QVERIFY(texts.senders.isEmpty());
    }
};

// Registers the class before main() runs. Class and file name have to change together: if they
// differ, registerTestClass() records an error and runTests() returns 2 without running a test.
TARVEL_TEST_CLASS(tst_UnitTracking)

#include "tst_UnitTracking.moc"
