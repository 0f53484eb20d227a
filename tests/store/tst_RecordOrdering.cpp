/*
 * Drives RecordOrdering through lists of units, variants and notes and checks the resulting
 * numbers, the undo steps and the selections of the lists involved. init puts five units under one
 * header; a typical test runs a command, compares the string from numbering() with the expected
 * one, then undoes and compares again. Calls that take a list controller are made without an undo
 * group and name their own step, while the others that change records run inside a group the test
 * opens. Selections are awaited with QTRY_COMPARE, since a list may set them only after the call
 * has returned.
 */
#include "FakeDocument.h"
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordListController.h>
#include <store/RecordOrdering.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <foundation/UndoManager.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using RecordList = TMXModelObject::RecordList;

/*
 * Records numbered by their index: inserting, deleting and moving them keeps every container's
 * records numbered 0, 1, 2, ... in their order, undo finds them as they were, and the lists that
 * show them get their selection back.
 */
class tst_RecordOrdering : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    RecordList m_units; // "u0" to "u4", with the indexes 0 to 4

    TMXModelObject_TU *unit(const QString &tuid, qint64 index)
    {
        return addUnit(*m_store, m_header, index, tuid);
    }

    TMXModelObject_TUV *variant(TMXModelObject_TU *tu, const QString &lang, qint64 index)
    {
        return addVariant(*m_store, tu, lang, {}, index);
    }

    // Tells an inserted unit from the five of init: RecordOrdering sets no tuid, so an empty one
    // prints as "new".
    static QString nameOf(const TMXModelObject *record)
    {
        const QString tuid = record->value(u"tuid").toString();
        return tuid.isEmpty() ? QStringLiteral("new") : tuid;
    }

    // "u0:0 new:1 u1:2 ...": the live units in index order.
    QString numbering() const
    {
        // Names and numbers print together so that a wrong order, a gap and a tie all show in one
        // comparison: two units left at 1 would read "u1:1 u2:1".
        RecordList units = m_store->fetch(m_store->model().tu(), {}, {SortDescriptor(QStringLiteral("index"))});
        QStringList parts;
        for (const TMXModelObject *tu : units)
            parts.append(QStringLiteral("%1:%2").arg(nameOf(tu)).arg(tu->index()));
        return parts.join(QLatin1Char(' '));
    }

    // "en:0 fr:1 ...": a unit's variants in index order.
    static QString numbering(const TMXModelObject_TU *tu)
    {
        // A variant made by RecordOrdering has no language, so it prints with nothing before the
        // colon, as in ":0 en:1".
        QStringList parts;
        for (const TMXModelObject_TUV *tuv : variantsByIndex(tu))
            parts.append(QStringLiteral("%1:%2").arg(tuv->xml__lang()).arg(tuv->index()));
        return parts.join(QLatin1Char(' '));
    }

    std::unique_ptr<RecordListController> unitList()
    {
        auto list = std::make_unique<RecordListController>(m_store.get(), m_store->model().tu());
        // Sorted by index, the list has u0 to u4 on rows 0 to 4, so the tests can use the same
        // numbers for rows and indexes until something is filtered or moved.
        list->setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
        return list;
    }

    RecordList unitsNamed(const QStringList &names) const
    {
        // The digits after the "u" are a position in m_units, which keeps creation order however
        // the indexes change: "u3" is m_units.at(3) even after a move. A name without digits
        // becomes 0 and would pick u0.
        RecordList records;
        for (const QString &name : names)
            records.append(m_units.at(name.mid(1).toInt()));
        return records;
    }

    // Processing first settles changes still pending, so that they belong to the state being
    // undone; processing afterwards lets the lists follow what the undo changed.
    void undo()
    {
        m_store->processPendingChanges();
        m_store->undoManager()->undo();
        m_store->processPendingChanges();
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::GroupsOpenedByTest);
        m_units.clear();
        for (int i = 0; i < 5; ++i)
            m_units.append(unit(QStringLiteral("u%1").arg(i), i));
        m_store->processPendingChanges();
        // Clears the creation of the five units from the undo history. Without this an undo too
        // many could delete them, and canUndo could be true before a test had done anything.
        m_store->undoManager()->removeAllActions();
    }

    void cleanup()
    {
        m_store.reset();
    }

    void insertIntoList_data()
    {
        QTest::addColumn<QList<qsizetype>>("selectedRows");
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("expected");
        QTest::newRow("before the selection") << QList<qsizetype>{2} << true << "u0:0 u1:1 new:2 u2:3 u3:4 u4:5";
        QTest::newRow("after the selection") << QList<qsizetype>{2} << false << "u0:0 u1:1 u2:2 new:3 u3:4 u4:5";
        // With several rows selected the outermost one counts: for rows 1 and 3, before means
        // ahead of the lowest, at index 1, and after means behind the highest, at index 4.
        QTest::newRow("before several") << QList<qsizetype>{1, 3} << true << "u0:0 new:1 u1:2 u2:3 u3:4 u4:5";
        QTest::newRow("after several") << QList<qsizetype>{1, 3} << false << "u0:0 u1:1 u2:2 u3:3 new:4 u4:5";
        QTest::newRow("after the last") << QList<qsizetype>{4} << false << "u0:0 u1:1 u2:2 u3:3 u4:4 new:5";
        // Without a selection the unit still goes under the header, and nobody shares its index.
        QTest::newRow("no selection") << QList<qsizetype>{} << true << "new:0 u0:1 u1:2 u2:3 u3:4 u4:5";
    }

    void insertIntoList()
    {
        QFETCH(QList<qsizetype>, selectedRows);
        QFETCH(bool, before);
        QFETCH(QString, expected);
        const auto list = unitList();
        list->setSelectionIndexes(selectedRows);
        const RecordList selectedBefore = list->selectedRecords();

        TMXModelObject *created = RecordOrdering::createIndexedEntityInArrayController(
            list.get(), before, QStringLiteral("Insert translation unit"));
        QVERIFY(created);
        QCOMPARE(created->parent(), m_header);
        QCOMPARE(numbering(), expected);
        QCOMPARE(m_store->undoManager()->undoActionName(), QStringLiteral("Insert translation unit"));
        QTRY_COMPARE(list->selectedRecords(), RecordList{created});

        undo();
        QVERIFY(created->isDeleted());
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
        QTRY_COMPARE(list->selectedRecords(), selectedBefore);

        // Redo must bring back the same record object, not an equal new one, as the selection is
        // compared with the pointer from the first insertion.
        m_store->undoManager()->redo();
        m_store->processPendingChanges();
        QCOMPARE(numbering(), expected);
        QTRY_COMPARE(list->selectedRecords(), RecordList{created});
    }

    void insertUnitWithoutSelectionGoesUnderTheDocumentsHeader()
    {
        FakeDocument document;
        // A second header in the same store, different from the m_header that has all five units;
        // it shows that the new unit's parent comes from the document and not from the units in
        // the list.
        document.header = m_store->insertNewHeader();
        RecordStore::setOwnerResolver([&](const RecordStore *s) { return s == m_store.get() ? &document : nullptr; });
        const auto list = unitList();
        TMXModelObject *created = RecordOrdering::createIndexedEntityInArrayController(
            list.get(), false, QStringLiteral("Insert translation unit"));
        // The resolver is static and its lambda refers to the local document, so it is removed
        // before that goes out of scope. It is removed ahead of the comparisons because a failing
        // QCOMPARE returns from the function at once.
        RecordStore::setOwnerResolver({});
        QCOMPARE(created->parent(), document.header);
        // The units under the other header move up too: the numbering here runs across both
        // headers, not separately under each.
        QCOMPARE(numbering(), QStringLiteral("new:0 u0:1 u1:2 u2:3 u3:4 u4:5"));
    }

    void insertVariantWithoutSelection_data()
    {
        QTest::addColumn<bool>("oneUnitShown");
        QTest::newRow("the list shows one unit") << true;
        QTest::newRow("the list shows several units") << false;
    }

    // The container is the one unit whose variants the list shows; with several there is none,
    // and a variant of no unit is refused rather than left in the store.
    void insertVariantWithoutSelection()
    {
        QFETCH(bool, oneUnitShown);
        auto *first = static_cast<TMXModelObject_TU *>(m_units.at(0));
        auto *second = static_cast<TMXModelObject_TU *>(m_units.at(1));
        variant(first, QStringLiteral("en"), 0);
        variant(first, QStringLiteral("fr"), 1);
        variant(second, QStringLiteral("en"), 0);
        m_store->processPendingChanges();
        m_store->undoManager()->removeAllActions();
        RecordListController list(m_store.get(), m_store->model().tuv());
        if (oneUnitShown)
            list.setFilterPredicate(Predicate::compare(QStringLiteral("parent.tuid"), Predicate::StringOperator::Equals,
                                                       QStringLiteral("u0")));
        QCOMPARE(RecordOrdering::canCreateIndexedEntityInArrayController(&list), oneUnitShown);
        // ignoreMessage also requires the warning: the test fails if the refused insertion does
        // not print it.
        if (!oneUnitShown)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot insert a \"tuv\" here")));
        TMXModelObject *created = RecordOrdering::createIndexedEntityInArrayController(
            &list, true, QStringLiteral("Insert variant"));
        QCOMPARE(numbering(first), oneUnitShown ? QStringLiteral(":0 en:1 fr:2") : QStringLiteral("en:0 fr:1"));
        QCOMPARE(numbering(second), QStringLiteral("en:0"));
        if (!oneUnitShown) {
            QVERIFY(!created);
            QCOMPARE(m_store->count(m_store->model().tuv()), 3);
            QVERIFY(!m_store->undoManager()->canUndo());
            list.setSelectionIndexes({2}); // a variant of the second unit: the new one goes there
            QVERIFY(RecordOrdering::canCreateIndexedEntityInArrayController(&list));
            // A selected variant names its container even where the list shows several units.
            // Inserting before it gives the new variant index 0 and moves "en" of the second unit
            // to 1.
            created = RecordOrdering::createIndexedEntityInArrayController(&list, true, QStringLiteral("Insert variant"));
            QVERIFY(created);
            QCOMPARE(numbering(second), QStringLiteral(":0 en:1"));
            return;
        }
        QCOMPARE(created->index(), 0);
        QCOMPARE(created->parent(), first);
    }

    void insertDropsTheFilterWhenTheListAsks_data()
    {
        QTest::addColumn<bool>("clears");
        QTest::newRow("clears its filter") << true;
        QTest::newRow("keeps its filter") << false;
    }

    void insertDropsTheFilterWhenTheListAsks()
    {
        QFETCH(bool, clears);
        const auto list = unitList();
        list->setClearsFilterPredicateOnInsertion(clears);
        list->setFilterPredicate(Predicate::compare(QStringLiteral("tuid"), Predicate::StringOperator::Equals,
                                                    QStringLiteral("u3")));
        // The filter leaves u3 alone, on row 0. The insertion goes by the selected unit's index,
        // 3, not by its row, so the units the filter hides are numbered right as well.
        list->setSelectionIndexes({0});
        RecordOrdering::createIndexedEntityInArrayController(list.get(), true, QStringLiteral("Insert translation unit"));
        // The new unit has no tuid and would not pass a filter for "u3": a list that keeps its
        // filter gets the unit numbered but does not show it.
        QCOMPARE(list->filterPredicate().acceptsEverything(), clears);
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 new:3 u3:4 u4:5"));
    }

    void createInContainer_data()
    {
        QTest::addColumn<QList<qint64>>("existing");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("expected"); // notes by their former index, then their index now
        QTest::newRow("in the middle") << QList<qint64>{0, 1, 2} << qint64(1) << "n0:0 new:1 n1:2 n2:3";
        QTest::newRow("at the end") << QList<qint64>{0, 1, 2} << qint64(3) << "n0:0 n1:1 n2:2 new:3";
        QTest::newRow("into an empty list") << QList<qint64>{} << qint64(0) << "new:0";
        // Records from the start on close up behind the new one; a gap below it stays.
        QTest::newRow("gap below the start") << QList<qint64>{0, 3, 4} << qint64(2) << "n0:0 new:2 n3:3 n4:4";
        // From start 1 on, the old notes are numbered one after the other behind the new one: n1
        // goes to 2 and n5 to 3, which closes the gap between them.
        QTest::newRow("gap above the start") << QList<qint64>{0, 1, 5} << qint64(1) << "n0:0 new:1 n1:2 n5:3";
    }

    // Notes have no parent relationship: the new note must still land in its container's list.
    void createInContainer()
    {
        QFETCH(QList<qint64>, existing);
        QFETCH(qint64, start);
        QFETCH(QString, expected);
        TMXModelObject *tu = m_units.at(0);
        QHash<TMXModelObject *, qint64> formerIndex;
        for (qint64 index : existing) {
            TMXModelObject *note = m_store->insertNewRecord(u"note");
            note->setPrimitiveValue(u"index", index);
            tu->addRecord(u"notes", note);
            formerIndex.insert(note, index);
        }
        // Gets the very index the new note will take, so a renumbering that went by entity instead
        // of by container would move it and fail the check below.
        TMXModelObject *other = m_store->insertNewRecord(u"note"); // another unit's note keeps its index
        other->setPrimitiveValue(u"index", start);
        m_units.at(1)->addRecord(u"notes", other);

        m_store->beginUndoGroup(QStringLiteral("Insert note"));
        TMXModelObject *created = RecordOrdering::createIndexedEntityWithEntityName(
            QStringLiteral("note"), tu, QStringLiteral("notes"), start, m_store.get());
        m_store->endUndoGroup();
        RecordList notes = tu->records(u"notes");
        std::sort(notes.begin(), notes.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
        QStringList parts;
        for (TMXModelObject *note : notes) {
            // The new note is recognized first, since the hash would give it the default 0 and so
            // the name of another note.
            const QString name = note == created ? QStringLiteral("new") : QStringLiteral("n%1").arg(formerIndex.value(note));
            parts.append(QStringLiteral("%1:%2").arg(name).arg(note->index()));
        }
        QCOMPARE(parts.join(QLatin1Char(' ')), expected);
        QCOMPARE(other->index(), start);

        undo();
        QVERIFY(created->isDeleted());
        QCOMPARE(tu->records(u"notes").size(), existing.size());
        // Undo must also restore the gaps: with 0, 1 and 5 the last note goes back from 3 to 5.
        for (TMXModelObject *note : tu->records(u"notes"))
            QCOMPARE(note->index(), formerIndex.value(note));
    }

    void deleteFromList_data()
    {
        QTest::addColumn<QList<qsizetype>>("rows");
        QTest::addColumn<QString>("expected");
        // Both rows refer to the list as it stands before the deletion. Taking row 1 out first and
        // then looking up row 2 would hit u3 instead of u2.
        QTest::newRow("two in the middle") << QList<qsizetype>{1, 2} << "u0:0 u3:1 u4:2";
        QTest::newRow("first and last") << QList<qsizetype>{0, 4} << "u1:0 u2:1 u3:2";
        QTest::newRow("rows out of order") << QList<qsizetype>{3, 1} << "u0:0 u2:1 u4:2";
        QTest::newRow("every row") << QList<qsizetype>{0, 1, 2, 3, 4} << "";
    }

    void deleteFromList()
    {
        QFETCH(QList<qsizetype>, rows);
        QFETCH(QString, expected);
        const auto list = unitList();
        // Row 0 is selected so that undo has an earlier selection it could wrongly return to: what
        // must be selected afterwards is the units that came back.
        list->setSelectionIndexes({0});
        RecordList doomed;
        for (qsizetype row : rows)
            doomed.append(list->arrangedRecords().at(row));

        RecordOrdering::deleteIndexedEntities(rows, list.get());
        QCOMPARE(numbering(), expected);
        QCOMPARE(m_store->undoManager()->undoActionName(), QStringLiteral("Delete tus"));

        undo();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
        for (TMXModelObject *tu : doomed)
            QCOMPARE(tu->parent(), m_header);
        // The list reports its selection in row order, so rows given as 3, 1 need sorting to u1,
        // u3. This waits until after the undo, when the units have their old indexes again.
        std::sort(doomed.begin(), doomed.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
        QTRY_COMPARE(list->selectedRecords(), doomed);
    }

    void deleteNothing()
    {
        const auto list = unitList();
        RecordOrdering::deleteIndexedEntities(QList<qsizetype>{}, list.get());
        RecordOrdering::deleteIndexedEntitiesInArray({});
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
        QVERIFY(!m_store->undoManager()->canUndo());
    }

    // The records to delete in any order: those that remain are numbered without a gap.
    void deleteRecordsInAnyOrder_data()
    {
        QTest::addColumn<QStringList>("doomed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascending") << QStringList{"u1", "u3"} << "u0:0 u2:1 u4:2";
        // Either order must give the same numbers: u2 has one deleted unit before it and drops by
        // 1, u4 has two and drops by 2.
        QTest::newRow("descending") << QStringList{"u3", "u1"} << "u0:0 u2:1 u4:2";
        QTest::newRow("the last") << QStringList{"u4"} << "u0:0 u1:1 u2:2 u3:3";
    }

    void deleteRecordsInAnyOrder()
    {
        QFETCH(QStringList, doomed);
        QFETCH(QString, expected);
        m_store->beginUndoGroup(QStringLiteral("Remove units"));
        RecordOrdering::deleteIndexedEntitiesInArray(unitsNamed(doomed), m_units);
        m_store->endUndoGroup();
        QCOMPARE(numbering(), expected);
        undo();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
    }

    // A variant's deletion closes up its own unit's variants and leaves other units' alone.
    void deleteVariantsOfSeveralUnits()
    {
        auto *first = static_cast<TMXModelObject_TU *>(m_units.at(0));
        auto *second = static_cast<TMXModelObject_TU *>(m_units.at(1));
        const QStringList codes{"en", "fr", "de", "it"};
        RecordList firstTuvs;
        for (int i = 0; i < codes.size(); ++i)
            firstTuvs.append(variant(first, codes.at(i), i));
        RecordList secondTuvs;
        for (int i = 0; i < 3; ++i)
            secondTuvs.append(variant(second, codes.at(i), i));
        m_store->processPendingChanges();

        m_store->beginUndoGroup(QStringLiteral("Delete variants"));
        // Position 1 of the list given is "fr", so "de" and "it" each drop by one. The second unit
        // has an "fr" too, at the same index, and must keep it.
        RecordOrdering::deleteIndexedEntities(QList<qsizetype>{1}, firstTuvs);
        m_store->endUndoGroup();
        QCOMPARE(numbering(first), QStringLiteral("en:0 de:1 it:2"));
        QCOMPARE(numbering(second), QStringLiteral("en:0 fr:1 de:2"));

        m_store->beginUndoGroup(QStringLiteral("Delete variants"));
        // firstTuvs still contains the deleted "fr", but position 0 is "en" as before. One call
        // now covers two units, and each closes its own gap: "de" and "it" become 0 and 1 in the
        // first, "de" becomes 1 in the second.
        RecordOrdering::deleteIndexedEntitiesInArray({firstTuvs.at(0), secondTuvs.at(1)});
        m_store->endUndoGroup();
        QCOMPARE(numbering(first), QStringLiteral("de:0 it:1"));
        QCOMPARE(numbering(second), QStringLiteral("en:0 de:1"));

        undo();
        undo();
        QCOMPARE(numbering(first), QStringLiteral("en:0 fr:1 de:2 it:3"));
        QCOMPARE(numbering(second), QStringLiteral("en:0 fr:1 de:2"));
    }

    void moveRecords_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QList<qsizetype>>("positions");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QString>("expected");
        const QStringList all{"u0", "u1", "u2", "u3", "u4"};
        const QString unchanged = QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4");
        QTest::newRow("one up") << all << QList<qsizetype>{3} << qint64(1) << "u0:0 u3:1 u1:2 u2:3 u4:4";
        // The target is an index as counted before the move, and the moved units go ahead of
        // whoever holds it. u1 with target 3 goes ahead of u3, and as its own place closes up it
        // ends at 2.
        QTest::newRow("one down") << all << QList<qsizetype>{1} << qint64(3) << "u0:0 u2:1 u1:2 u3:3 u4:4";
        QTest::newRow("to the top") << all << QList<qsizetype>{4} << qint64(0) << "u4:0 u0:1 u1:2 u2:3 u3:4";
        QTest::newRow("to the end") << all << QList<qsizetype>{0} << qint64(5) << "u1:0 u2:1 u3:2 u4:3 u0:4";
        QTest::newRow("onto its own place") << all << QList<qsizetype>{2} << qint64(2) << unchanged;
        QTest::newRow("before its follower") << all << QList<qsizetype>{2} << qint64(3) << unchanged;
        QTest::newRow("two apart, up") << all << QList<qsizetype>{1, 3} << qint64(0) << "u1:0 u3:1 u0:2 u2:3 u4:4";
        QTest::newRow("two apart, down") << all << QList<qsizetype>{0, 2} << qint64(4) << "u1:0 u3:1 u0:2 u2:3 u4:4";
        // u1 comes from below the target and u4 from above; both land ahead of u3 in their old
        // order.
        QTest::newRow("two around the target") << all << QList<qsizetype>{1, 4} << qint64(3)
                                               << "u0:0 u2:1 u1:2 u4:3 u3:4";
        QTest::newRow("nothing to move") << all << QList<qsizetype>{} << qint64(0) << unchanged;
        // A filtered list: the records it does not show keep their numbers and places.
        QTest::newRow("filtered list") << QStringList{"u0", "u2", "u4"} << QList<qsizetype>{2}
                                       << qint64(0) << "u4:0 u1:1 u0:2 u3:3 u2:4";
    }

    void moveRecords()
    {
        QFETCH(QStringList, list);
        QFETCH(QList<qsizetype>, positions);
        QFETCH(qint64, target);
        QFETCH(QString, expected);
        // In the filtered row these are u0, u2 and u4, and position 2 is u4. The three trade the
        // indexes 0, 2 and 4 among themselves, so u4 gets 0, u0 gets 2 and u2 gets 4.
        const RecordList shown = unitsNamed(list);
        RecordList movedExpected;
        for (qsizetype p : positions)
            movedExpected.append(shown.at(p));
        // Sorted by the indexes before the move. The moved units keep their order among
        // themselves, so the same sequence is right for the list returned after it.
        std::sort(movedExpected.begin(), movedExpected.end(), [](auto *a, auto *b) { return a->index() < b->index(); });

        m_store->beginUndoGroup(QStringLiteral("Move"));
        const RecordList moved = RecordOrdering::moveIndexedEntities(positions, shown, target);
        m_store->endUndoGroup();
        QCOMPARE(moved, movedExpected);
        QCOMPARE(numbering(), expected);
        if (m_store->undoManager()->canUndo())
            undo();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
    }

    // The units after an insertion, deletion or paste move as one change: one announcement for
    // all of them, one undo step that puts them back and one redo step, however many follow.
    void renumberingIsOneChange_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("renumberedUnits"); // only those whose index changed
        // The inserted unit itself is not counted: only u0 to u4 go from one index to another.
        QTest::newRow("insert at the top") << "insert" << "new:0 u0:1 u1:2 u2:3 u3:4 u4:5" << 5;
        QTest::newRow("delete the first") << "delete" << "u1:0 u2:1 u3:2 u4:3" << 4;
        QTest::newRow("move the last to the top") << "move" << "u4:0 u0:1 u1:2 u2:3 u3:4" << 5;
        // The unit at index 0 stays and those above it move by 2, u1 from 1 to 3 and u4 from 4 to
        // 6.
        QTest::newRow("make room") << "increment" << "u0:0 u1:3 u2:4 u3:5 u4:6" << 4;
    }

    void renumberingIsOneChange()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QFETCH(int, renumberedUnits);
        const auto list = unitList();
        QSignalSpy renumbered(m_store.get(), &RecordStore::recordsRenumbered);
        QSignalSpy indexChanges(m_store.get(), &RecordStore::recordDidChange);
        QSignalSpy rearranged(list.get(), &ListController::arrangedObjectsChanged);
        m_store->beginUndoGroup(QStringLiteral("Command"));
        if (command == u"insert")
            RecordOrdering::createIndexedEntityWithEntityName(QStringLiteral("tu"), m_header, QStringLiteral("tus"), 0,
                                                              m_store.get());
        else if (command == u"delete")
            RecordOrdering::deleteIndexedEntitiesInArray({m_units.at(0)});
        else if (command == u"move")
            RecordOrdering::moveIndexedEntities({4}, m_units, 0);
        else
            RecordOrdering::incrementIndexesOfTUsInStore(m_store.get(), 0, 2);
        m_store->endUndoGroup();
        QCOMPARE(numbering(), expected);
        QCOMPARE(renumbered.size(), 1);
        const auto moved = renumbered.first().at(0).value<QList<TMXModelObject *>>();
        QCOMPARE(moved.size(), renumberedUnits);
        for (const QList<QVariant> &change : std::as_const(indexChanges)) // none of its own per unit moved
            QVERIFY(change.at(1).toString() != u"index" || !moved.contains(change.at(0).value<TMXModelObject *>()));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(rearranged.size(), 1); // by its fetch or on its own, once
        QCOMPARE(list->arrangedRecords(), m_store->fetch(m_store->model().tu(), {}, {SortDescriptor(QStringLiteral("index"))}));

        undo();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
        QCOMPARE(renumbered.size(), 2);
        m_store->undoManager()->redo();
        QCOMPARE(numbering(), expected);
        QCOMPARE(renumbered.size(), 3);
        // A second undo after the redo shows that redoing records the way back for all units as
        // well, not just the command itself.
        undo();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
    }

    void incrementIndexesOfUnits()
    {
        m_store->beginUndoGroup(QStringLiteral("Make room"));
        // Again the unit at the given index stays: u2 keeps 2, while u3 goes to 6 and u4 to 7.
        // That leaves 3, 4 and 5 free for three new units.
        RecordOrdering::incrementIndexesOfTUsInStore(m_store.get(), 2, 3);
        m_store->endUndoGroup();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:6 u4:7"));
        undo();
        QCOMPARE(numbering(), QStringLiteral("u0:0 u1:1 u2:2 u3:3 u4:4"));
    }
};

TARVEL_TEST_CLASS(tst_RecordOrdering)

#include "tst_RecordOrdering.moc"
