/*
 * Holds a RecordListController to what a plain fetch, filter and stable sort of its store would
 * give, and checks the readers and the table model that work on the same key paths. One randomized
 * test sends sixty commands through changeUnits and compares the list with
 * fetchedFilteredAndSorted after each; the smaller tests start from three English and German units
 * that init puts in a fresh store. Units made by unit() stay pending until processPendingChanges
 * runs, so a test calls it before it expects a list to show them. The common store has undo off,
 * and tests that undo bring their own.
 */
#include <RecordFixtures.h>
#include <StoreFixture.h>
#include <TestRunner.h>

#include <store/RecordAccess.h>
#include <store/RecordClipboard.h>
#include <store/RecordListController.h>
#include <store/RecordOrdering.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <foundation/ListTableModel.h>
#include <foundation/UndoManager.h>

#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {
using RecordList = QList<TMXModelObject *>;

// What a list shows by definition: the store's live records of the entity, in the store's
// order, that the filter accepts, in a stable sort by each descriptor in turn.
RecordList fetchedFilteredAndSorted(const RecordStore &store, const EntityDescription &entity, const Predicate &filter,
                                    const QList<SortDescriptor> &ordering)
{
    const RecordAccess &access = *RecordAccess::shared();
    RecordList records = store.fetch(entity);
    records.removeIf([&](const TMXModelObject *r) { return !filter.evaluate(r, access); });
    // A stable sort leaves records that tie on every descriptor in fetch order. With units tied on
    // index that is the only thing fixing their places, so std::sort here would make the expected
    // list arbitrary.
    std::stable_sort(records.begin(), records.end(), [&](const TMXModelObject *a, const TMXModelObject *b) {
        for (const SortDescriptor &d : ordering) {
            // The first descriptor that tells the two records apart decides. Its sign is used as
            // it comes, so a descending descriptor must already have its direction in compare's
            // result.
            if (const int c = d.compare(a, b, access); c != 0)
                return c < 0;
        }
        return false;
    });
    return records;
}

// Draws one of only twenty values, a0 to b9, so 200 units are sure to share some, and a filter on
// the leading letter keeps about half of them.
QString someTuid(QRandomGenerator &random)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(random.bounded(2) == 0 ? 'a' : 'b')).arg(random.bounded(10));
}

// One command on the units as the editor gives them, or an undo or redo; with `ties` also
// changes that leave two units with one index. Says what it did, for a failure's message.
QString changeUnits(RecordStore &store, TMXModelObject_Header *header, QRandomGenerator &random, bool ties)
{
    // The list must not be empty, as anyUnit draws a position below its size. The test starts with
    // 200 units, and a deletion needs more than 40 and draws at most 20, so 21 or more remain;
    // undo and redo return to states that kept the same rule.
    const RecordList units = store.fetch(store.model().tu(), {}, {SortDescriptor(QStringLiteral("index"))});
    const auto anyUnit = [&] { return units.at(random.bounded(units.size())); };
    const qint64 at = anyUnit()->index();
    UndoManager *undo = store.undoManager();
    // Without ties the draw is 0 to 5, with them 0 to 7. Kind 2 has no branch of its own, and
    // neither has 0 with nothing to undo, 1 with nothing to redo or 3 with 40 units or fewer:
    // these fall through to the insertion at the bottom instead of doing nothing.
    const int kind = random.bounded(ties ? 8 : 6);
    if (kind == 0 && undo->canUndo()) {
        undo->undo();
        return QStringLiteral("undo");
    }
    if (kind == 1 && undo->canRedo()) {
        undo->redo();
        return QStringLiteral("redo");
    }
    store.beginUndoGroup(QStringLiteral("Command"));
    QString done;
    if (kind == 3 && units.size() > 40) {
        RecordList doomed;
        for (int i = 0, n = 1 + random.bounded(20); i < n; ++i)
            doomed.append(anyUnit());
        RecordOrdering::deleteIndexedEntitiesInArray(doomed);
        done = QStringLiteral("delete %1").arg(doomed.size());
    } else if (kind == 4) {
        QList<TMXModelObject_TU *> copied;
        for (int i = 0, n = 1 + random.bounded(15); i < n; ++i)
            copied.append(static_cast<TMXModelObject_TU *>(anyUnit()));
        QMimeData clipboard;
        RecordClipboard::copyTUsFromArray(copied, &clipboard, {.allVariants = true});
        RecordClipboard::pasteTusFromPasteboard(&clipboard, &store, at);
        done = QStringLiteral("paste %1 at %2").arg(copied.size()).arg(at);
    } else if (kind == 5) {
        QList<qsizetype> rows;
        for (int i = 0, n = 1 + random.bounded(5); i < n; ++i)
            rows.append(random.bounded(units.size()));
        RecordOrdering::moveIndexedEntities(rows, units, at);
        done = QStringLiteral("move %1 to %2").arg(rows.size()).arg(at);
    } else if (kind == 6) {
        // Takes the index another unit already has and moves nobody aside, which is how the tie
        // comes about. If both draws pick the same unit, its index stays as it was.
        store.renumber({anyUnit()}, {at});
        done = QStringLiteral("give one the index %1").arg(at);
    } else if (kind == 7) {
        addUnit(store, header, at, someTuid(random));
        done = QStringLiteral("add one at %1").arg(at);
    } else {
        TMXModelObject *unit = RecordOrdering::createIndexedEntityWithEntityName(QStringLiteral("tu"), header,
                                                                                 QStringLiteral("tus"), at, &store);
        unit->setValue(u"tuid", someTuid(random));
        done = QStringLiteral("insert at %1").arg(at);
    }
    store.endUndoGroup();
    return done;
}
} // namespace

class tst_RecordListController : public QObject, protected StoreFixture
{
    Q_OBJECT
private:
    // Builds a unit with an English and a German variant but sets neither tuid nor index; tests
    // that need those set them. Nothing is processed here, so the caller decides when lists hear
    // of the unit.
    TMXModelObject_TU *unit(const QString &en, const QString &de)
    {
        TMXModelObject_TU *tu = m_store->insertNewTU();
        tu->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(m_header));
        for (const auto &[lang, text] : {std::pair{QStringLiteral("en"), en}, std::pair{QStringLiteral("de"), de}}) {
            TMXModelObject_TUV *tuv = m_store->insertNewTUV();
            tuv->setPrimitiveValue(u"xml__lang", lang);
            tuv->setPrimitiveValue(u"segValue", text);
            tuv->setPrimitiveValue(u"parent", QVariant::fromValue<TMXModelObject *>(tu));
        }
        return tu;
    }

private Q_SLOTS:
    void init()
    {
        makeStore(StoreUndo::Off);
        // The derived keys sourceLanguageText and targetLanguageText pick a unit's variant by
        // these header languages, which makes English the source and German the target in the
        // tests below.
        m_header->setSourceLanguage(QStringLiteral("en"));
        m_header->setTargetLanguage(QStringLiteral("de"));
        unit(QStringLiteral("Save the file"), QStringLiteral("Datei speichern"));
        unit(QStringLiteral("Open the file"), QStringLiteral("Datei öffnen"));
        unit(QStringLiteral("Close"), QStringLiteral("Schließen"));
        m_store->processPendingChanges();
    }

    void cleanup()
    {
        m_store.reset();
    }

    // Where every unit has an index of its own the list merges the store's changes into what it
    // holds, where indexes tie it fetches again: either way it shows what fetching, filtering
    // and a stable sort show, and keeps selected those it still shows.
    void arrangesAsFetchingWould_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QStringList>("ordering"); // key paths, "-" before one for descending
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("ties");
        const QStringList byIndex{QStringLiteral("index")};
        QTest::newRow("units by index") << "tu" << byIndex << false << false;
        QTest::newRow("units by index, filtered") << "tu" << byIndex << true << false;
        QTest::newRow("units by index, some tied") << "tu" << byIndex << false << true;
        QTest::newRow("units by index, then tuid, some tied")
            << "tu" << QStringList{QStringLiteral("index"), QStringLiteral("tuid")} << true << true;
        QTest::newRow("units by index, descending") << "tu" << QStringList{QStringLiteral("-index")} << false << false;
        // The ties column speaks of units only. Each of the 200 units starts with variants 0 and
        // 1, so this list begins with 200 records on either index, and among those the store's
        // order decides.
        QTest::newRow("variants by index") << "tuv" << byIndex << false << false;
    }

    void arrangesAsFetchingWould()
    {
        QFETCH(QString, entity);
        QFETCH(QStringList, ordering);
        QFETCH(bool, filtered);
        QFETCH(bool, ties);
        RecordStore store;
        store.undoManager()->setGroupsByEvent(false);
        TMXModelObject_Header *header = store.insertNewHeader();
        // Seeding from the row's name gives each row its own sequence of commands and the same one
        // on a repeated run, so a failure at a reported step can be brought back.
        QRandomGenerator random(uint(qHash(QString::fromLatin1(QTest::currentDataTag()))));
        for (int i = 0; i < 200; ++i) {
            TMXModelObject_TU *tu = addUnit(store, header, i, someTuid(random));
            addVariant(store, tu, QStringLiteral("en"), QStringLiteral("Unit %1").arg(i), 0);
            addVariant(store, tu, QStringLiteral("de"), QStringLiteral("Einheit %1").arg(i), 1);
        }
        store.processPendingChanges();
        // Building the 200 units must not be undoable: a random undo at the first step could
        // otherwise empty the store, and changeUnits would have no unit to draw.
        store.undoManager()->removeAllActions();
        QList<SortDescriptor> descriptors;
        for (const QString &key : ordering)
            descriptors.append(SortDescriptor(key.startsWith(u'-') ? key.mid(1) : key, !key.startsWith(u'-')));
        const Predicate filter = filtered ? Predicate::compare(QStringLiteral("tuid"), Predicate::StringOperator::BeginsWith,
                                                               QStringLiteral("a"))
                                          : Predicate();
        const EntityDescription &shown = *store.model().entity(entity);
        RecordListController list(&store, shown);
        list.setSortDescriptors(descriptors);
        list.setFilterPredicate(filter);

        for (int step = 0; step < 60; ++step) {
            const RecordList before = list.arrangedRecords();
            // A set, because the same row can be drawn twice, so twelve draws may select fewer
            // than twelve records. An empty list ends the loop before bounded is asked for a
            // position in it.
            QSet<TMXModelObject *> chosen;
            for (int i = 0, n = QList<int>{0, 1, 3, 12}.at(random.bounded(4)); i < n && !before.isEmpty(); ++i)
                chosen.insert(before.at(random.bounded(before.size())));
            list.setSelectedObjects(ListController::Objects(chosen.begin(), chosen.end()));
            const QString command = changeUnits(store, header, random, ties);
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();

            const RecordList expected = fetchedFilteredAndSorted(store, shown, filter, descriptors);
            const QString failed = QStringLiteral("step %1: %2").arg(step).arg(command);
            QVERIFY2(list.arrangedRecords() == expected, qPrintable(failed));
            // Filtering the expected rows, not the chosen set, gives the selection in display
            // order and drops what the command deleted or the filter now hides. Only pointers are
            // compared, so no deleted record is read here: with A, B and C chosen and B deleted, A
            // and C must remain selected.
            RecordList stillSelected = expected;
            stillSelected.removeIf([&](TMXModelObject *r) { return !chosen.contains(r); });
            QVERIFY2(list.selectedRecords() == stillSelected, qPrintable(failed));
        }
    }

    // Units taken out of the list by hand come back when it next follows the store.
    void contentChangedByHandIsFetchedAgain()
    {
        m_store->setUndoManager(new UndoManager(m_store.get()));
        const RecordList units = m_store->fetch(m_store->model().tu());
        for (qsizetype i = 0; i < units.size(); ++i)
            units.at(i)->setValue(u"index", i);
        RecordListController list(m_store.get(), m_store->model().tu());
        list.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
        list.removeObjects({units.at(1)});
        QCOMPARE(list.arrangedRecords(), (RecordList{units.at(0), units.at(2)}));
        // Index 3 is the first free one, so no unit is renumbered and the insertion is all there
        // is to follow. Merging just that would show units 0, 2 and the new one; a fresh fetch
        // shows all four.
        TMXModelObject *added = RecordOrdering::createIndexedEntityWithEntityName(QStringLiteral("tu"), m_header,
                                                                                  QStringLiteral("tus"), 3, m_store.get());
        m_store->processPendingChanges();
        QCOMPARE(list.arrangedRecords(), (RecordList{units.at(0), units.at(1), units.at(2), added}));
    }

    void filtersUnitsThroughTheirVariants()
    {
        RecordListController units(m_store.get(), m_store->model().tu());
        QCOMPARE(units.arrangedObjects().size(), 3);
        // The pattern "OFFNEN" meets "öffnen" only if both case and diacritics are ignored.
        // Through tuvs it is enough that one variant matches, here the German one of "Open the
        // file".
        constexpr TextCompare::Options both = TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;
        units.setFilterPredicate(Predicate::compare(QStringLiteral("tuvs.segValue"), Predicate::StringOperator::Contains,
                                                    QStringLiteral("OFFNEN"), both));
        QCOMPARE(units.arrangedRecords().size(), 1);
        QCOMPARE(static_cast<TMXModelObject_TU *>(units.arrangedRecords().first())->sourceLanguageText(), QStringLiteral("Open the file"));
        units.setFilterPredicate(Predicate::compare(QStringLiteral("targetLanguageText"), Predicate::StringOperator::BeginsWith,
                                                    QStringLiteral("datei"), TextCompare::CaseInsensitive));
        // Two German texts begin with "Datei". "Save the file" was created first, so it is the
        // sort by source text that puts "Open the file" in front.
        units.setSortDescriptors({SortDescriptor(QStringLiteral("sourceLanguageText"))});
        QCOMPARE(units.arrangedRecords().size(), 2);
        QCOMPARE(static_cast<TMXModelObject_TU *>(units.arrangedRecords().first())->sourceLanguageText(), QStringLiteral("Open the file"));
    }

    void followsTheHeadersLanguages()
    {
        RecordListController units(m_store.get(), m_store->model().tu());
        units.setFilterPredicate(Predicate::compare(QStringLiteral("sourceLanguageText"), Predicate::StringOperator::Contains,
                                                    QStringLiteral("datei"), TextCompare::CaseInsensitive));
        QCOMPARE(units.arrangedObjects().size(), 0);
        // No unit or variant is touched and nothing is processed: changing the header alone alters
        // what sourceLanguageText gives, and the list must filter again at once. The English texts
        // hold no "datei", while two of the German ones do.
        m_header->setSourceLanguage(QStringLiteral("de"));
        QCOMPARE(units.arrangedObjects().size(), 2);
    }

    // A reader of one key path, as a table's column holds, reads of a record of any entity what
    // the access reads by name.
    void readerReadsAsTheAccessDoes_data()
    {
        QTest::addColumn<QString>("keyPath");
        QTest::addColumn<bool>("unitHasIt");
        QTest::newRow("index") << "index" << true;
        QTest::newRow("attribute") << "tuid" << true;
        QTest::newRow("variant's text") << "segValue" << false;
        QTest::newRow("variant's language") << "xml__lang" << false;
        QTest::newRow("derived") << "sourceLanguageText" << true;
        QTest::newRow("derived by two entities") << "displayName" << true;
        QTest::newRow("to-one relationship") << "parent" << true;
        QTest::newRow("through a to-many step") << "tuvs.segValue" << true;
        QTest::newRow("no such key") << "nonsense" << false;
    }

    void readerReadsAsTheAccessDoes()
    {
        QFETCH(QString, keyPath);
        QFETCH(bool, unitHasIt);
        const RecordAccess &access = *RecordAccess::shared();
        const KeyValueAccess::ValueReader read = access.readerForKeyPath(keyPath);
        auto *tu = static_cast<TMXModelObject_TU *>(m_store->fetch(m_store->model().tu()).first());
        tu->setPrimitiveValue(u"tuid", QStringLiteral("7"));
        tu->setPrimitiveValue(u"index", qint64(4));
        for (const TMXModelObject *record : {static_cast<TMXModelObject *>(m_header), static_cast<TMXModelObject *>(tu),
                                             static_cast<TMXModelObject *>(tu->tuvs().first())})
            QCOMPARE(read(record), access.valueForKeyPath(record, keyPath));
        // Agreement alone would also hold if both ways returned nothing, so whether the unit has
        // the value is checked separately.
        QCOMPARE(read(tu).isValid(), unitHasIt);
        QVERIFY(!read(nullptr).isValid());
    }

    void tableEditsOnTheObservedPath_data()
    {
        QTest::addColumn<QString>("keyPath");
        QTest::addColumn<bool>("settable");
        QTest::newRow("derived with a setter") << "targetLanguageText" << true;
        QTest::newRow("attribute") << "tuid" << true;
        QTest::newRow("derived, read-only") << "displayName" << false;
        QTest::newRow("through a to-many step") << "tuvs.segValue" << false;
        QTest::newRow("no such key") << "nonsense" << false;
    }

    // A table's edit changes the record as its setter does: the row shows it, and it undoes
    // in the store's undo manager under the column's name.
    void tableEditsOnTheObservedPath()
    {
        QFETCH(QString, keyPath);
        QFETCH(bool, settable);
        // Replaces the store from init with one that can undo and holds a single unit, so that row
        // 0 is the unit under test.
        makeStore(StoreUndo::GroupsOpenedByTest, QStringLiteral("en"), QStringLiteral("de"));
        TMXModelObject_TU *tu = unit(QStringLiteral("Print"), QStringLiteral("Drucken"));
        m_store->processPendingChanges();
        m_store->undoManager()->removeAllActions(); // only the edit is to undo
        RecordListController units(m_store.get(), m_store->model().tu());
        ListTableModel model(&units, {{keyPath, QStringLiteral("Column"), {}, QStringLiteral("Edit Column")}});
        model.setUndoManager(m_store->undoManager());
        const QModelIndex cell = model.index(0, 0);
        const QVariant before = model.data(cell, Qt::EditRole);

        QCOMPARE(model.setData(cell, QStringLiteral("Ausdrucken")), settable);
        // A refused edit must leave the cell reading as before and record nothing to undo.
        QCOMPARE(model.data(cell, Qt::EditRole).toString(), settable ? QStringLiteral("Ausdrucken") : before.toString());
        QCOMPARE(m_store->undoManager()->canUndo(), settable);
        if (!settable)
            return;
        QCOMPARE(m_store->undoManager()->undoActionName(), QStringLiteral("Edit Column"));
        m_store->undoManager()->undo();
        QCOMPARE(model.data(cell, Qt::EditRole), before);
        // targetLanguageText is derived, so the edit went to the German variant. Reading that
        // variant directly shows that undo restored the stored text and not merely what the table
        // displays.
        if (keyPath == u"targetLanguageText")
            QCOMPARE(tu->tuvForLanguage(QStringLiteral("de"))->segValue(), QStringLiteral("Drucken"));
    }

    void followsInsertionsDeletionsAndEdits()
    {
        RecordListController units(m_store.get(), m_store->model().tu());
        ListTableModel model(&units, {{QStringLiteral("sourceLanguageText"), QStringLiteral("Source"), {}},
                                      {QStringLiteral("targetLanguageText"), QStringLiteral("Target"), {}}});
        QCOMPARE(model.rowCount(), 3);

        TMXModelObject_TU *added = unit(QStringLiteral("Print"), QStringLiteral("Drucken"));
        QCOMPARE(model.rowCount(), 3); // not before the store reports its changes
        m_store->processPendingChanges();
        QCOMPARE(model.rowCount(), 4);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // setValue announces the change immediately, unlike the pending insertion above: the model
        // reports it before processPendingChanges is called.
        added->tuvForLanguage(QStringLiteral("de"))->setValue(u"segValue", QStringLiteral("Ausdrucken"));
        QCOMPARE(changed.count(), 1); // the variant's edit shows in its unit's row
        QCOMPARE(changed.first().first().toModelIndex().row(), model.rowOf(added));
        QCOMPARE(model.data(model.index(model.rowOf(added), 1)).toString(), QStringLiteral("Ausdrucken"));
        m_store->processPendingChanges();
        QCOMPARE(reset.count(), 0); // an edit is no reason to fetch again

        m_store->deleteRecord(added);
        m_store->processPendingChanges();
        QCOMPARE(model.rowCount(), 3);
        m_store->reset();
        QCOMPARE(model.rowCount(), 0);
    }
};

TARVEL_TEST_CLASS(tst_RecordListController)

#include "tst_RecordListController.moc"
