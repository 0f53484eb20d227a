/*
 * Tests a store of records joined by relationships: how values are kept and read back, how changes
 * are announced and undone, and what deletion, reset and fetch do to the records. Each test runs
 * on a new store, made before it and destroyed after it. Fixtures are mostly filled through the
 * primitive setters, and the step under test then goes through the observed calls, which tell
 * listeners and record undo. Insertions are recorded too, so tests that step back through undo
 * clear the stack after their setup and then wrap each command in a group of its own.
 */
#include <TestRunner.h>

#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/LanguageCodes_p.h>

#include <foundation/UndoManager.h>

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {
// Links the variant from its own side only; the unit's tuvs follow from that. The insertion still
// leaves an undo step, so callers that look at undo afterwards have to clear the actions first.
TMXModelObject_TUV *addVariant(RecordStore &store, TMXModelObject_TU *tu, const QString &lang, const QString &text)
{
    TMXModelObject_TUV *tuv = store.insertNewTUV();
    tuv->setPrimitiveValue(u"xml__lang", lang);
    tuv->setPrimitiveValue(u"segValue", text);
    // QVariant tells pointer types apart, so the unit is stored as the base pointer TMXModelObject
    // * and not as TMXModelObject_TU *.
    tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
    return tuv;
}

// The parameter has the base type, so a unit or header is converted before it is wrapped and the
// QVariant holds the same pointer type that addVariant writes.
QVariant record(TMXModelObject *r)
{
    return QVariant::fromValue(r);
}
} // namespace

class tst_RecordStore : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<RecordStore> m_store;

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<RecordStore>();
        // Tests do not return to the event loop between commands. With this off, one undo() takes
        // back one group, or one single change made outside a group, which
        // inverseRelationshipsFollowEitherSide relies on.
        m_store->undoManager()->setGroupsByEvent(false);
    }

    void cleanup()
    {
        // Qt Test calls this after a failed check as well, so no record or undo step reaches the
        // next test.
        m_store.reset();
    }

    void observedPathAnnouncesAndUndoes()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        TMXModelObject_TUV *tuv = addVariant(*m_store, tu, QStringLiteral("de"), QStringLiteral("Haus"));
        // The two insertions left steps behind; with them on the stack, canUndo() below would be
        // true whatever the primitive setter did.
        m_store->undoManager()->removeAllActions();

        QStringList announced;
        // All four signals write into one list, so the comparison below checks their order
        // relative to each other and not just that each was sent.
        connect(m_store.get(), &RecordStore::recordWillChange, this, [&](TMXModelObject *, const QString &k) { announced << "will " + k; });
        connect(m_store.get(), &RecordStore::recordDidChange, this, [&](TMXModelObject *, const QString &k) { announced << "did " + k; });
        connect(m_store.get(), &RecordStore::derivedValueWillChange, this, [&](TMXModelObject *, const QString &k) { announced << "will " + k; });
        connect(m_store.get(), &RecordStore::derivedValueDidChange, this, [&](TMXModelObject *, const QString &k) { announced << "did " + k; });

        tuv->setPrimitiveValue(u"segValue", QStringLiteral("Gebäude"));
        QVERIFY(announced.isEmpty()); // the primitive path tells nobody
        QVERIFY(!m_store->undoManager()->canUndo());

        m_store->beginUndoGroup(QStringLiteral("Edit"));
        tuv->setValue(u"segValue", QStringLiteral("Hütte"));
        m_store->endUndoGroup();
        // The values derived from the text are announced with it.
        QCOMPARE(announced, (QStringList{"will segValue", "will charCount", "will wordCount", "did segValue",
                                         "did charCount", "did wordCount"}));
        QCOMPARE(tuv->segValue(), QStringLiteral("Hütte"));
        QCOMPARE(m_store->undoManager()->undoActionName(), QStringLiteral("Edit"));

        // The step holds the text that was there when setValue ran. That is "Gebäude", although it
        // was written silently, and not the first text "Haus".
        m_store->undoManager()->undo();
        QCOMPARE(tuv->segValue(), QStringLiteral("Gebäude"));
        // Read through value() this time, so the typed getter and the lookup by key are both seen
        // to follow undo and redo.
        m_store->undoManager()->redo();
        QCOMPARE(tuv->value(u"segValue").toString(), QStringLiteral("Hütte"));
    }

    // Values come back as they were stored, of the same type, whichever compact form holds them.
    void storedValuesReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const QDateTime utc(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC);
        // The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units, so this
        // text of seven characters has a length of 8.
        QTest::newRow("text") << "tuid" << QVariant(QStringLiteral("Größe \U0001F600"));
        // QString treats empty and null as equal, so this row and the next differ only in the
        // isNull() check of the test.
        QTest::newRow("empty text") << "tuid" << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << "tuid" << QVariant(QString());
        QTest::newRow("int") << "usagecount" << QVariant(int(-7));
        // 2^40 is 1099511627776, far above the 32-bit limit of 2147483647, so a form that narrowed
        // it to int would lose the value.
        QTest::newRow("long long") << "usagecount" << QVariant(qlonglong(1) << 40);
        QTest::newRow("double") << "usagecount" << QVariant(2.5);
        QTest::newRow("bool") << "usagecount" << QVariant(true);
        QTest::newRow("UTC date") << "creationdate" << QVariant(utc);
        // The same instant as the row above, shown as 00:59:58 on 1 March at one hour east of UTC.
        QTest::newRow("date with offset") << "creationdate" << QVariant(utc.toOffsetFromUtc(3600));
        // A list is neither text, number, truth value nor date, so it covers values that none of
        // the other rows resemble.
        QTest::newRow("other type") << "creationdate" << QVariant(QStringList{"a", "b"});
    }

    void storedValuesReadBackUnchanged()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"changeid", QStringLiteral("before")); // the value shares its table
        tu->setPrimitiveValue(key, value);
        // The type is compared by itself because QVariant equality converts between numeric types:
        // an int -7 that came back as the double -7.0 would still compare equal.
        QCOMPARE(tu->value(key).metaType(), value.metaType());
        QCOMPARE(tu->value(key), value);
        QCOMPARE(tu->value(key).toString().isNull(), value.toString().isNull());
        // QDateTime equality compares instants, so a date that came back in UTC instead of its own
        // offset would pass the comparison above.
        if (value.metaType() == QMetaType::fromType<QDateTime>())
            QCOMPARE(tu->value(key).toDateTime().offsetFromUtc(), value.toDateTime().offsetFromUtc());
        QCOMPARE(tu->value(u"changeid").toString(), QStringLiteral("before"));

        // An invalid QVariant removes the value. The neighbour in the same table has to survive
        // the removal as it survived the writing.
        tu->setPrimitiveValue(key, QVariant());
        QVERIFY(!tu->value(key).isValid());
        QCOMPARE(tu->value(u"changeid").toString(), QStringLiteral("before"));
    }

    // A text that changes may reuse its room; the texts of other records and the old value
    // kept for undo must not change with it.
    void changedTextsLeaveOthersAndUndoIntact()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        TMXModelObject_TUV *a = addVariant(*m_store, tu, QStringLiteral("de"), QStringLiteral("Haustür"));
        TMXModelObject_TUV *b = addVariant(*m_store, tu, QStringLiteral("en"), QStringLiteral("front door"));
        m_store->undoManager()->removeAllActions();
        // The lengths run from 7 for "Haustür" to 3, 0, 22 and 3, so the text shrinks, empties,
        // outgrows its first room and shrinks again.
        const QStringList texts{QStringLiteral("Tür"), QStringLiteral(""), QStringLiteral("Eingangstür des Hauses"), QStringLiteral("Tor")};
        for (const QString &text : texts) {
            m_store->beginUndoGroup(QStringLiteral("Edit"));
            a->setValue(u"segValue", text);
            m_store->endUndoGroup();
            QCOMPARE(a->segValue(), text);
            QCOMPARE(a->segView(), QStringView(text));
            QCOMPARE(b->segValue(), QStringLiteral("front door"));
        }
        // After four edits the current text is texts.at(3), so the first undo shows index 2 and
        // the loop ends at index 0. The fourth undo, after the loop, reaches the text set before
        // the edits, which is not in the list.
        for (qsizetype i = texts.size() - 2; i >= 0; --i) {
            m_store->undoManager()->undo();
            QCOMPARE(a->segValue(), texts.at(i));
        }
        m_store->undoManager()->undo();
        QCOMPARE(a->segValue(), QStringLiteral("Haustür"));
        a->setValue(u"segValue", QVariant());
        QVERIFY(a->segValue().isNull());
        QVERIFY(!a->value(u"segValue").isValid());
    }

    void inverseRelationshipsFollowEitherSide()
    {
        TMXModelObject_TU *a = m_store->insertNewTU();
        TMXModelObject_TU *b = m_store->insertNewTU();
        TMXModelObject_TUV *tuv = m_store->insertNewTUV();

        // Only one end of the link is written here; the variant's parent has to follow without a
        // second call.
        a->addRecord(u"tuvs", tuv);
        QCOMPARE(tuv->tu(), a);
        QCOMPARE(a->tuvs().size(), 1);

        tuv->setValue(u"parent", record(b)); // moving takes it out of the old unit
        QVERIFY(a->tuvs().isEmpty());
        QCOMPARE(b->records(u"tuvs"), TMXModelObject::RecordList{tuv});

        // No group was opened, so this takes back the move alone, at both ends, and leaves the
        // earlier addRecord in force.
        m_store->undoManager()->undo();
        QCOMPARE(tuv->tu(), a);
        QVERIFY(b->tuvs().isEmpty());

        // Assigning the whole list also has to take the variant away from the unit that held it.
        b->setValue(u"tuvs", QVariant::fromValue(TMXModelObject::RecordList{tuv}));
        QCOMPARE(tuv->tu(), b);
        b->removeRecord(u"tuvs", tuv);
        QCOMPARE(tuv->tu(), nullptr);
    }

    void notesAndPropsBelongToOneContainer()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        TMXModelObject *note = m_store->insertNewRecord(u"note");
        note->setValue(u"nodeValue", QStringLiteral("Checked"));
        tu->addRecord(u"notes", note);
        // A key path that passes through a to-many relationship collects one value per record, so
        // a single note gives a list of one.
        QCOMPARE(tu->valueForKeyPath(u"notes.nodeValue").toList(), QVariantList{QStringLiteral("Checked")});

        TMXModelObject_TUV *tuv = addVariant(*m_store, tu, QStringLiteral("en"), QStringLiteral("x"));
        // The new container is of another kind than the old one, and the note must still leave the
        // unit: it has one owner across both kinds.
        tuv->addRecord(u"notes", note);
        QVERIFY(tu->records(u"notes").isEmpty());
        QCOMPARE(tuv->records(u"notes").size(), 1);
    }

    void deleteCascadesAndUndoBringsBack()
    {
        TMXModelObject_Header *header = m_store->insertNewHeader();
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", record(header));
        TMXModelObject_TUV *en = addVariant(*m_store, tu, QStringLiteral("en"), QStringLiteral("house"));
        addVariant(*m_store, tu, QStringLiteral("de"), QStringLiteral("Haus"));
        m_store->undoManager()->removeAllActions();

        m_store->beginUndoGroup(QStringLiteral("Delete"));
        // The record is marked deleted but the object stays, because undo revives this same
        // object. That is why en can still be asked below.
        m_store->deleteRecord(en);
        m_store->endUndoGroup();
        QVERIFY(en->isDeleted());
        QCOMPARE(tu->tuvs().size(), 1);
        QCOMPARE(m_store->count(m_store->model().tuv()), 1);

        m_store->beginUndoGroup(QStringLiteral("Delete unit"));
        // One variant is left at this point, and it goes with its unit, which brings both counts
        // to 0.
        m_store->deleteRecord(tu);
        m_store->endUndoGroup();
        QCOMPARE(m_store->count(m_store->model().tu()), 0);
        QCOMPARE(m_store->count(m_store->model().tuv()), 0);

        // The newest step goes first: the unit returns with its "de" variant, then the second undo
        // restores "en" and its link to that unit.
        m_store->undoManager()->undo();
        m_store->undoManager()->undo();
        QVERIFY(!en->isDeleted());
        QCOMPARE(en->tu(), tu);
        QCOMPARE(tu->tuvs().size(), 2);
        QCOMPARE(m_store->fetch(m_store->model().tuv()).size(), 2);
    }

    void undoPutsRecordsBackInTheirPlaces()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        for (const char *lang : {"en", "de", "fr"})
            addVariant(*m_store, tu, QString::fromLatin1(lang), QStringLiteral("x"));
        TMXModelObject *n1 = m_store->insertNewRecord(u"note");
        TMXModelObject *n2 = m_store->insertNewRecord(u"note");
        tu->addRecord(u"notes", n1);
        tu->addRecord(u"notes", n2);
        m_store->undoManager()->removeAllActions();
        // Reads the variants anew at each call, so one lambda serves before and after every undo.
        const auto langs = [tu] {
            QStringList codes;
            for (const TMXModelObject_TUV *v : tu->tuvs())
                codes << v->xml__lang();
            return codes;
        };

        // Puts all that a command does, cascades included, into one group, so that a single undo()
        // takes it back.
        const auto inGroup = [this](const std::function<void()> &command) {
            m_store->beginUndoGroup(QStringLiteral("Command"));
            command();
            m_store->endUndoGroup();
        };
        // The first variant is deleted because its place can be lost: if undo merely appended it,
        // the order would be de, fr, en.
        inGroup([&] { m_store->deleteRecord(tu->tuvs().first()); });
        QCOMPARE(langs(), (QStringList{"de", "fr"}));
        m_store->undoManager()->undo();
        QCOMPARE(langs(), (QStringList{"en", "de", "fr"}));

        inGroup([&] { tu->removeRecord(u"notes", n1); });
        m_store->undoManager()->undo();
        QCOMPARE(tu->records(u"notes"), (TMXModelObject::RecordList{n1, n2}));

        // The hardest case: three variants and two notes go with the unit, and one undo has to
        // restore both lists in order.
        inGroup([&] { m_store->deleteRecord(tu); });
        m_store->undoManager()->undo();
        QCOMPARE(langs(), (QStringList{"en", "de", "fr"}));
        QCOMPARE(tu->records(u"notes"), (TMXModelObject::RecordList{n1, n2}));
    }

    void relationshipsRefuseRecordsOfOtherKinds()
    {
        TMXModelObject_Header *header = m_store->insertNewHeader();
        TMXModelObject_TU *tu = m_store->insertNewTU();
        TMXModelObject_TUV *tuv = m_store->insertNewTUV();
        TMXModelObject *note = m_store->insertNewRecord(u"note");
        RecordStore other;
        TMXModelObject_TU *foreign = other.insertNewTU();

        // Must stand before the call that warns. Each announcement covers one message, and Qt Test
        // fails the test if that message never comes, so every refusal below has its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot")));
        tuv->setValue(u"parent", record(header)); // a variant belongs to a unit
        QCOMPARE(tuv->parent(), nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot")));
        tu->addRecord(u"tuvs", note);
        QVERIFY(tu->tuvs().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot")));
        tuv->setPrimitiveParent(foreign); // nor to a unit of another store
        QCOMPARE(tuv->parent(), nullptr);
        QVERIFY(foreign->tuvs().isEmpty());
        // The same setter accepts a unit of its own store, which shows that the refusal above was
        // due to the record passed in.
        tuv->setPrimitiveParent(tu);
        QCOMPARE(tuv->tu(), tu);
    }

    void undoManagersAndStoresMayGoInAnyOrder()
    {
        {
            // The nested blocks fix the order of destruction: here the store goes before the
            // manager, in the second half the manager goes before the store.
            UndoManager shared;
            {
                RecordStore store;
                store.setUndoManager(&shared);
                TMXModelObject_TU *tu = store.insertNewTU();
                tu->setValue(u"tuid", QStringLiteral("1"));
                store.setUndoManager(nullptr);
            }
            shared.undo(); // the store and its records are gone; so are their steps
            QVERIFY(!shared.canUndo());
        }
        RecordStore store;
        {
            UndoManager shortLived;
            store.setUndoManager(&shortLived);
            // Leaves steps in a manager that dies at the end of this block while the store is
            // still attached to it; the store must then report no manager.
            store.insertNewTU()->setValue(u"tuid", QStringLiteral("2"));
        }
        QCOMPARE(store.undoManager(), nullptr);
        store.insertNewTU()->setValue(u"tuid", QStringLiteral("3")); // records no undo, no crash
    }

    void faultsIgnoreChanges()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        TMXModelObject_TUV *tuv = addVariant(*m_store, tu, QStringLiteral("en"), QStringLiteral("gone"));
        // The insertions above are not reported yet, since that happens at the end of the turn. A
        // count of 0 at the end therefore also shows that reset() dropped them.
        QSignalSpy changes(m_store.get(), &RecordStore::objectsDidChange);
        m_store->reset();
        // The pointers may still be used here because the records outlive reset() until events are
        // processed; after processEvents() below, tu and tuv must not be touched.
        QVERIFY(!tu->store());
        tu->setValue(u"tuid", QStringLiteral("late"));
        tu->addRecord(u"tuvs", tuv);
        m_store->deleteRecord(tu);
        QVERIFY(!m_store->undoManager()->canUndo());
        QCoreApplication::processEvents(); // the records' memory goes now; nothing may refer to it
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_store->count(m_store->model().tu()), 0);
    }

    void undoOfInsertionDeletes()
    {
        m_store->beginUndoGroup(QStringLiteral("New unit"));
        TMXModelObject_TU *tu = m_store->insertNewTU();
        m_store->endUndoGroup();
        m_store->undoManager()->undo();
        QVERIFY(tu->isDeleted());
        // Redo revives the same object rather than inserting a new one, so the pointer from the
        // first insertion stays good.
        m_store->undoManager()->redo();
        QVERIFY(!tu->isDeleted());
    }

    void withoutUndoManagerNothingIsRecorded()
    {
        // Kept because the store no longer hands it out once it is detached. It is asked
        // afterwards, so detaching must not destroy it.
        UndoManager *own = m_store->undoManager();
        m_store->setUndoManager(nullptr);
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setValue(u"tuid", QStringLiteral("7"));
        QVERIFY(!own->canUndo());
        QCOMPARE(tu->value(u"tuid").toString(), QStringLiteral("7"));
    }

    void fetchFiltersAndOrders()
    {
        // Inserted in an order that is neither ascending nor descending, so an unsorted result
        // cannot pass for a sorted one.
        for (const char *id : {"b", "c", "a"}) {
            TMXModelObject_TU *tu = m_store->insertNewTU();
            tu->setPrimitiveValue(u"tuid", QString::fromLatin1(id));
        }
        const auto ids = [](const RecordStore::RecordList &records) {
            QStringList result;
            for (const TMXModelObject *r : records)
                result << r->value(u"tuid").toString();
            return result;
        };
        const EntityDescription &tu = m_store->model().tu();
        const SortDescriptor byId(QStringLiteral("tuid"));
        QCOMPARE(ids(m_store->fetch(tu, {}, {byId})), (QStringList{"a", "b", "c"}));
        QCOMPARE(ids(m_store->fetch(tu, {}, {SortDescriptor(QStringLiteral("tuid"), false)})), (QStringList{"c", "b", "a"}));
        // The capital "B" matches the id "b" only because case is ignored; a case-sensitive
        // comparison would match nothing, and the negation would keep all three units.
        const Predicate notB = Predicate::negation(
            Predicate::compare(QStringLiteral("tuid"), Predicate::StringOperator::Equals, QStringLiteral("B"), TextCompare::CaseInsensitive));
        QCOMPARE(ids(m_store->fetch(tu, notB, {byId})), (QStringList{"a", "c"}));
    }

    void pendingChangesAreReportedOnce()
    {
        QSignalSpy spy(m_store.get(), &RecordStore::objectsDidChange);
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setValue(u"tuid", QStringLiteral("1"));
        tu->setValue(u"tuid", QStringLiteral("2"));
        // Delivers the report at once instead of at the end of the turn, so the count can be
        // checked without running the event loop.
        m_store->processPendingChanges();
        QCOMPARE(spy.count(), 1);
        // The arguments are the inserted, the changed and the deleted records, in that order. The
        // unit is in both of the first two lists, and once in the second although it was set
        // twice.
        QCOMPARE(spy.at(0).at(0).value<TMXModelObject::RecordList>(), TMXModelObject::RecordList{tu});
        QCOMPARE(spy.at(0).at(1).value<TMXModelObject::RecordList>(), TMXModelObject::RecordList{tu});
        m_store->deleteRecord(tu);
        QTRY_COMPARE(spy.count(), 2); // by itself at the end of the turn
        QCOMPARE(spy.at(1).at(2).value<TMXModelObject::RecordList>(), TMXModelObject::RecordList{tu});
    }

    void resetTurnsRecordsIntoFaults()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        TMXModelObject_TUV *tuv = addVariant(*m_store, tu, QStringLiteral("en"), QStringLiteral("gone"));
        m_store->reset();
        QVERIFY(tu->isFault());
        QVERIFY(tuv->isFault());
        // A fault answers reads with empty results, so code that still holds a record after a
        // reset gets no stale relationships.
        QVERIFY(!tu->value(u"tuvs").value<TMXModelObject::RecordList>().size());
        QCOMPARE(tu->tuvForLanguage(QStringLiteral("en")), nullptr);
        QCOMPARE(m_store->count(m_store->model().tu()), 0);
        // The insertions had left undo steps; reset() has to drop them, as they refer to records
        // that are going away.
        QVERIFY(!m_store->undoManager()->canUndo());
    }

    void distinctLanguageCodesAreUpperCased()
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        addVariant(*m_store, tu, QStringLiteral("en-GB"), QStringLiteral("colour"));
        addVariant(*m_store, tu, QStringLiteral("EN-gb"), QStringLiteral("colour"));
        addVariant(*m_store, tu, QStringLiteral("de"), QStringLiteral("Farbe"));
        // Four variants give two codes: the two spellings of en-GB fall together, and a variant
        // without a code adds no entry.
        addVariant(*m_store, tu, QString(), QStringLiteral("no code"));
        QStringList codes = TMXModelObject_TUV::uniqueTuvLanguageCodesInStore(m_store.get());
        // Sorted so that the check does not depend on the order in which the codes are returned.
        codes.sort();
        QCOMPARE(codes, (QStringList{"DE", "EN-GB"}));
    }

    // A file made to hold more distinct codes than the process keeps: a variant that needs one
    // more is refused it and keeps its code, and the store says so, so that the reader can refuse
    // the file with an error instead of the program ending.
    void languageCodesBeyondTheLimitAreRefused()
    {
        static int run = 0; // codes are never forgotten: each run needs codes of its own
        const QString fresh = QStringLiteral("x-refused-%1").arg(++run);
        const QString another = QStringLiteral("x-refused-again-%1").arg(run);
        TMXModelObject_TU *tu = m_store->insertNewTU();
        TMXModelObject_TUV *tuv = addVariant(*m_store, tu, QStringLiteral("en"), QStringLiteral("text"));
        const uint32_t capacity = LanguageCodes::capacity();
        LanguageCodes::setCapacity(0); // fewer than the process holds: no new code fits
        // The limit holds for the whole process, and a failed check returns early; without the
        // guard, later tests would be refused their new codes.
        const auto restore = qScopeGuard([capacity] { LanguageCodes::setCapacity(capacity); });

        QVERIFY(tuv->setPrimitiveLanguage(u"de")); // known codes are still given out
        QCOMPARE(m_store->refusedLanguageCodes(), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too many distinct language codes")));
        QVERIFY(!tuv->setPrimitiveLanguage(fresh));
        QCOMPARE(tuv->xml__lang(), QStringLiteral("de"));
        QCOMPARE(m_store->refusedLanguageCodes(), 1);

        RecordStore other; // as a reader sets them, in a store of its own
        // A null language needs no new code, so this variant can be made while the limit is 0.
        TMXModelObject_TUV *read = addVariant(other, other.insertNewTU(), QString(), QStringLiteral("text"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too many distinct language codes")));
        read->setPrimitiveText(*other.model().tuv().attribute(u"xml__lang"), another);
        QCOMPARE(read->xml__lang(), QString());
        QCOMPARE(other.refusedLanguageCodes(), 1);
        // The count rises to 2 and not 3, since the refusal in the other store was counted there.
        tuv->setValue(u"xml__lang", another); // the observed path keeps the old code too
        QCOMPARE(tuv->xml__lang(), QStringLiteral("de"));
        QCOMPARE(m_store->refusedLanguageCodes(), 2);

        m_store->reset();
        QCOMPARE(m_store->refusedLanguageCodes(), 0);
        // Raised before the guard runs because the next variant needs a new code. The guard then
        // sets the same value once more, which changes nothing.
        LanguageCodes::setCapacity(capacity);
        // Uses the very code that was refused above: a refusal is not remembered, and the code is
        // accepted once there is room.
        TMXModelObject_TUV *later = addVariant(*m_store, m_store->insertNewTU(), fresh, QStringLiteral("text"));
        QCOMPARE(later->xml__lang(), fresh);
        QCOMPARE(m_store->refusedLanguageCodes(), 0);
    }

    void headersShareLanguagesAndOwner()
    {
        TMXModelObject_Header *h1 = m_store->insertNewHeader();
        TMXModelObject_Header *h2 = m_store->insertNewHeader();
        // Called on the class with a store, not on a header, and it reaches both headers of that
        // store.
        TMXModelObject::setSourceLanguage(QStringLiteral("en"), m_store.get());
        QCOMPARE(h1->sourceLanguage(), QStringLiteral("en"));
        QCOMPARE(h2->sourceLanguage(), QStringLiteral("en"));
        QCOMPARE(TMXModelObject::headersInStore(m_store.get()).size(), 2);

        QObject owner;
        int asked = 0;
        // The resolver is shared by all stores and captures locals by reference, so it is cleared
        // below before they go out of scope.
        RecordStore::setOwnerResolver([&](const RecordStore *s) -> QObject * {
            ++asked;
            return s == m_store.get() ? &owner : nullptr;
        });
        QCOMPARE(h1->document(), &owner);
        // The repeated call is deliberate: the second answer has to come from the header itself,
        // which leaves asked at 1.
        QCOMPARE(h1->document(), &owner);
        QCOMPARE(asked, 1);
        // h2 has not looked for its owner yet, so with the resolver gone its first call to
        // document() finds none.
        RecordStore::setOwnerResolver({});
        QVERIFY(!h2->documentInitialized());
        QCOMPARE(h2->document(), nullptr);
        QVERIFY(h2->documentInitialized()); // asked once, even when nobody owns the store
    }
};

TARVEL_TEST_CLASS(tst_RecordStore)

#include "tst_RecordStore.moc"
