/*
 * Checks the list controller, which filters, sorts and selects objects it knows only by pointer,
 * and the table model that shows its arrangement. The objects are variant maps owned by the test
 * and read through a KeyValueAccess; init() gives each test the same four in a new controller.
 * Tests that write to a map directly have to tell the controller afterwards, while edits through
 * the model go by the access and register their undo.
 */
#include <FakeObjects.h>
#include <TestRunner.h>

#include <foundation/ListController.h>
#include <foundation/ListTableModel.h>
#include <foundation/UndoManager.h>
#include <foundation/ValueTransformer.h>

#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <deque>

namespace {
// Maps whose values are set as records set theirs: each change registers its undo.
class UndoableMapAccess final : public KeyValueAccess
{
public:
    explicit UndoableMapAccess(UndoManager &undo) : m_undo(undo) {}

    QVariant valueForKeyPath(const void *object, QStringView keyPath) const override
    {
        return static_cast<const QVariantMap *>(object)->value(keyPath.toString());
    }

    // Sets "name" alone and refuses other keys before anything is written or registered, which is
    // how the edit test gets a column whose edit fails.
    bool setValueForKeyPath(void *object, QStringView keyPath, const QVariant &value) const override
    {
        if (keyPath != u"name")
            return false;
        auto &map = *static_cast<QVariantMap *>(object);
        // Read before the map is written, since the undo step needs the value that is about to be
        // lost.
        const QVariant old = map.value(QStringLiteral("name"));
        map[QStringLiteral("name")] = value;
        // Undoing calls this same method, which registers the opposite step, and that is what
        // makes redo work. The step holds the access and the object by pointer, so both must still
        // exist when it runs.
        m_undo.registerUndo([this, object, old] { setValueForKeyPath(object, u"name", old); });
        return true;
    }

private:
    UndoManager &m_undo;
};
} // namespace

class tst_ListController : public QObject
{
    Q_OBJECT
private:
    // Owns the maps the controller points to. A deque keeps its elements in place as more are
    // pushed back; a vector could move them and leave the list with dangling pointers.
    std::deque<QVariantMap> m_objects;
    std::unique_ptr<ListController> m_list;

    // Only creates the object; a test still has to put it into a list.
    void *add(const QString &name, int size)
    {
        m_objects.push_back({{QStringLiteral("name"), name}, {QStringLiteral("size"), size}});
        return &m_objects.back();
    }

    QStringList names(const ListController::Objects &objects) const
    {
        QStringList result;
        for (const void *o : objects)
            result << static_cast<const QVariantMap *>(o)->value(QStringLiteral("name")).toString();
        return result;
    }

private Q_SLOTS:
    void init()
    {
        m_objects.clear();
        m_list = std::make_unique<ListController>(std::make_shared<MapAccess>());
        // Names and sizes are in neither ascending nor descending order, and the capitals are
        // mixed, so each sort order below differs from the content's.
        m_list->setContent({add(QStringLiteral("Delta"), 4), add(QStringLiteral("alpha"), 1),
                            add(QStringLiteral("Charlie"), 3), add(QStringLiteral("bravo"), 2)});
    }

    void filterAndOrder()
    {
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"Delta", "alpha", "Charlie", "bravo"}));
        // Ignores case: by character code, "Charlie" and "Delta" would come before "alpha".
        m_list->setSortDescriptors({SortDescriptor(QStringLiteral("name"), true, true)});
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"alpha", "bravo", "Charlie", "Delta"}));
        m_list->setSortDescriptors({SortDescriptor(QStringLiteral("size"), false)});
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"Delta", "Charlie", "bravo", "alpha"}));
        // All four names contain an a in some case, so the filter hides nothing and the descending
        // order by size must stay.
        m_list->setFilterPredicate(Predicate::compare(QStringLiteral("name"), Predicate::StringOperator::Contains,
                                                      QStringLiteral("A"), TextCompare::CaseInsensitive));
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"Delta", "Charlie", "bravo", "alpha"}));
        m_list->setFilterPredicate(Predicate::compare(QStringLiteral("name"), Predicate::StringOperator::BeginsWith,
                                                      QStringLiteral("c"), TextCompare::CaseInsensitive));
        QCOMPARE(names(m_list->arrangedObjects()), QStringList{"Charlie"});
        // Filtering changes only what is arranged, not the content.
        QCOMPARE(m_list->content().size(), 4);
    }

    // A filter after an unfiltered arrangement reuses its order, unless a value changed since.
    void newFilterSeesChangedValues()
    {
        m_list->setSortDescriptors({SortDescriptor(QStringLiteral("size"))});
        const Predicate small = Predicate::compare(QStringLiteral("size"), Predicate::ValueOperator::Less, 4);
        m_list->setFilterPredicate(small);
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"alpha", "bravo", "Charlie"}));

        (*static_cast<QVariantMap *>(m_list->content().at(1)))[QStringLiteral("size")] = 3; // alpha
        // The map was written behind the controller's back, so it has to be told. Alpha now ties
        // with Charlie at 3 and comes first because it does so in the content; an order reused
        // from before would still begin with alpha.
        m_list->noteObjectChanged(m_list->content().at(1));
        m_list->setFilterPredicate(Predicate());
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"bravo", "alpha", "Charlie", "Delta"}));

        (*static_cast<QVariantMap *>(m_list->content().at(0)))[QStringLiteral("size")] = 0; // Delta
        // Rearranging must drop the remembered order as well: Delta, now 0, goes from last to
        // first and passes the filter.
        m_list->rearrangeObjects();
        m_list->setFilterPredicate(small);
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"Delta", "bravo", "alpha", "Charlie"}));
    }

    void selectionFollowsItsObjects()
    {
        QSignalSpy changed(m_list.get(), &ListController::selectionChanged);
        // Unsorted, with a duplicate and a row beyond the end: 2, 0, 2, 9 is reduced to 0 and 2,
        // announced once.
        m_list->setSelectionIndexes({2, 0, 2, 9});
        QCOMPARE(m_list->selectionIndexes(), (QList<qsizetype>{0, 2}));
        QCOMPARE(names(m_list->selectedObjects()), (QStringList{"Delta", "Charlie"}));
        QCOMPARE(changed.count(), 1);

        m_list->setSortDescriptors({SortDescriptor(QStringLiteral("size"))});
        QCOMPARE(names(m_list->selectedObjects()), (QStringList{"Charlie", "Delta"}));
        // Ordered by size the rows are alpha, bravo, Charlie, Delta, so the same two objects are
        // now in rows 2 and 3.
        QCOMPARE(m_list->selectionIndexes(), (QList<qsizetype>{2, 3}));

        m_list->setFilterPredicate(Predicate::compare(QStringLiteral("size"), Predicate::ValueOperator::Less, 4));
        QCOMPARE(names(m_list->selectedObjects()), QStringList{"Charlie"}); // Delta is filtered out

        // With preserving turned off, even a rearrangement that moves nothing clears the
        // selection.
        m_list->setPreservesSelection(false);
        m_list->rearrangeObjects();
        QVERIFY(m_list->selectionIndexes().isEmpty());

        // Takes effect at once: the empty selection becomes row 0 without a new arrangement.
        m_list->setAvoidsEmptySelection(true);
        QCOMPARE(m_list->selectionIndexes(), QList<qsizetype>{0});

        const int before = int(changed.count());
        // Emits the signal although the selection is the same as before.
        m_list->announceSelectionChanged();
        QCOMPARE(changed.count(), before + 1);
    }

    // However many are selected, the selection is the selected objects that are still arranged,
    // each once, at its first place where the content holds it twice.
    void selectionKeepsManyObjects_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("twice"); // some objects are in the content twice
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("eight") << 8 << false;
        QTest::newRow("nine") << 9 << false;
        QTest::newRow("many") << 80 << false;
        QTest::newRow("a few, some twice") << 4 << true;
        QTest::newRow("many, some twice") << 80 << true;
    }

    void selectionKeepsManyObjects()
    {
        QFETCH(int, selected);
        QFETCH(bool, twice);
        // Each data row has a seed of its own, and the same one on every run: 80 with twice gives
        // 161, without it 160.
        QRandomGenerator random(uint(selected * 2 + twice));
        ListController::Objects content;
        for (int i = 0; i < 300; ++i)
            content.append(add(QStringLiteral("o%1").arg(i), random.bounded(10)));
        // Repeats 60 random picks from the first 300, so the content then has 360 entries; without
        // twice the loop ends at once.
        for (int i = 0; twice && i < 60; ++i)
            content.append(content.at(random.bounded(300)));
        m_list->setContent(content);
        ListController::Objects chosen;
        // Picks may repeat, so chosen can hold an object more than once; the set below makes them
        // unique.
        while (chosen.size() < selected)
            chosen.append(content.at(random.bounded(content.size())));
        // The selected objects that the arrangement shows, in its order, each once; those it does
        // not show are selected no longer.
        QSet<void *> stillSelected(chosen.begin(), chosen.end());
        // Works out the expected selection from the current arrangement and narrows stillSelected
        // to it. It therefore has to run after each change of the arrangement; a skipped step
        // would forget that some objects had been hidden.
        const auto expectedSelection = [&] {
            ListController::Objects shown;
            for (void *o : m_list->arrangedObjects()) {
                // remove() is true only the first time, so an object shown twice is taken at its
                // first place.
                if (stillSelected.remove(o))
                    shown.append(o);
            }
            stillSelected = QSet<void *>(shown.begin(), shown.end());
            return shown;
        };

        m_list->setSelectedObjects(chosen);
        QCOMPARE(m_list->selectedObjects(), expectedSelection());
        m_list->setSortDescriptors({SortDescriptor(QStringLiteral("size"), false)});
        QCOMPARE(m_list->selectedObjects(), expectedSelection());
        m_list->setFilterPredicate(Predicate::compare(QStringLiteral("size"), Predicate::ValueOperator::Less, 6));
        QCOMPARE(m_list->selectedObjects(), expectedSelection());
        // Shows all objects again, yet those the filter had hidden must not be selected again:
        // they left stillSelected in the step before.
        m_list->setFilterPredicate(Predicate());
        QCOMPARE(m_list->selectedObjects(), expectedSelection());
        // Half of the picks, rounded down: 40 of 80, and none of a single one.
        m_list->removeObjects(chosen.mid(0, chosen.size() / 2));
        QCOMPARE(m_list->selectedObjects(), expectedSelection());
    }

    void announcementsSeeTheNewSelection()
    {
        m_list->setSelectionIndexes({3});
        QStringList seen;
        // Reads the selection from inside the signal, where an observer would meet rows that no
        // longer fit if the selection were updated later.
        connect(m_list.get(), &ListController::arrangedObjectsChanged, this, [&] { seen << names(m_list->selectedObjects()); });
        // In content order alpha (1) and bravo (2) pass, so bravo moves from row 3 to row 1.
        m_list->setFilterPredicate(Predicate::compare(QStringLiteral("size"), Predicate::ValueOperator::Less, 3));
        QCOMPARE(seen, QStringList{"bravo"}); // bravo is now at row 1, and that is what observers read
        QCOMPARE(m_list->selectionIndexes(), QList<qsizetype>{1});

        m_list->setAvoidsEmptySelection(true);
        m_list->setSelectionIndexes({0});
        QSignalSpy changed(m_list.get(), &ListController::selectionChanged);
        // Alpha goes and bravo takes its row. The selected index is 0 before and after, but the
        // object differs, so the change must be announced.
        m_list->removeObjects(m_list->selectedObjects()); // another object takes row 0
        QCOMPARE(changed.count(), 1);
        QCOMPARE(names(m_list->selectedObjects()), QStringList{"bravo"});
    }

    void insertionClearsTheFilterAndSelects()
    {
        m_list->setFilterPredicate(Predicate::compare(QStringLiteral("size"), Predicate::ValueOperator::Greater, 2));
        void *echo = add(QStringLiteral("Echo"), 0);
        // Echo, with size 0, would fail the filter; it shows because inserting removes the filter
        // first, and it is then selected.
        m_list->insertObject(echo, 0);
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"Echo", "Delta", "alpha", "Charlie", "bravo"}));
        QCOMPARE(m_list->selectedObjects(), ListController::Objects{echo});

        m_list->setClearsFilterPredicateOnInsertion(false);
        m_list->setFilterPredicate(Predicate::compare(QStringLiteral("size"), Predicate::ValueOperator::Greater, 2));
        // With clearing turned off the filter stays, and Foxtrot goes into the content without
        // being shown.
        m_list->addObject(add(QStringLiteral("Foxtrot"), 1));
        QCOMPARE(names(m_list->arrangedObjects()), (QStringList{"Delta", "Charlie"}));

        // Echo is hidden at this point, but removal works on the content: six objects become five.
        m_list->removeObjects({echo});
        QCOMPARE(m_list->content().size(), 5);
    }

    // The first rows looked up after an arrangement are scanned for, later ones come from a
    // table: both give an object's row, the last one for an object shown twice.
    void tableModelFindsRowsByScanAndTable()
    {
        ListController::Objects content;
        for (int i = 0; i < 100; ++i)
            content.append(add(QStringLiteral("o%1").arg(i), (i * 37) % 10));
        // Puts one object in the list a second time, in rows 5 and 100 before sorting.
        content.append(content.at(5));
        m_list->setContent(content);
        ListTableModel model(m_list.get(), {{QStringLiteral("name"), QStringLiteral("Name"), {}}});
        void *twice = content.at(5);
        void *absent = add(QStringLiteral("absent"), 0);
        for (const auto &ordering : {QList<SortDescriptor>{}, QList<SortDescriptor>{SortDescriptor(QStringLiteral("size"))}}) {
            m_list->setSortDescriptors(ordering);
            const ListController::Objects &arranged = m_list->arrangedObjects();
            // Makes sure that first and last row differ in both orders; otherwise the checks could
            // not tell which of the two rowOf() gives.
            QVERIFY(arranged.indexOf(twice) != arranged.lastIndexOf(twice));
            // Enough look-ups in one arrangement to get from scanning to the table. The doubled
            // and the absent object are asked for at the first and the last, so both ways are
            // tried on them.
            for (int lookUp = 0; lookUp < 80; ++lookUp) {
                if (lookUp == 0 || lookUp == 79) {
                    QCOMPARE(model.rowOf(twice), int(arranged.lastIndexOf(twice)));
                    QCOMPARE(model.rowOf(absent), -1);
                }
                // 13 and 101 have no common factor, so the 80 steps visit 80 different rows: 0,
                // 13, 26 and so on.
                void *object = arranged.at((lookUp * 13) % arranged.size());
                QCOMPARE(model.rowOf(object), int(arranged.lastIndexOf(object)));
            }
        }
    }

    void tableModelShowsColumnsAndFollowsEdits()
    {
        // The registry is shared by the process, so the name is taken out again at the end of the
        // test.
        ValueTransformer::setValueTransformer(std::make_shared<FunctionValueTransformer>([](const QVariant &v) {
            return QVariant(v.toString().toUpper());
        }), QStringLiteral("upper"));
        ListTableModel model(m_list.get(), {{QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("upper")},
                                            {QStringLiteral("size"), QStringLiteral("Size"), {}}});
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("ALPHA"));
        // The edit role gives the stored value; an editor fed with "ALPHA" would write the
        // converted text back.
        QCOMPARE(model.data(model.index(1, 0), Qt::EditRole).toString(), QStringLiteral("alpha"));
        QCOMPARE(model.data(model.index(1, 1)).toInt(), 1);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        void *charlie = model.objectAt(2);
        (*static_cast<QVariantMap *>(charlie))[QStringLiteral("size")] = 30;
        m_list->noteObjectChanged(charlie);
        // A changed value in an unsorted list costs one dataChanged for its row and no reset,
        // which would lose the state of attached views.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
        QCOMPARE(model.data(model.index(2, 1)).toInt(), 30);

        m_list->setSortDescriptors({SortDescriptor(QStringLiteral("size"))});
        // A new order does reset the model; with size 30 Charlie comes after Delta's 4, in row 3.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowOf(charlie), 3);
        ValueTransformer::setValueTransformer(nullptr, QStringLiteral("upper"));
    }

    void tableModelEdits_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("editsEnabled");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("set");
        QTest::newRow("an editable column") << 0 << true << QVariant(QStringLiteral("Echo")) << true;
        QTest::newRow("the same value") << 0 << true << QVariant(QStringLiteral("alpha")) << false;
        QTest::newRow("edits off") << 0 << false << QVariant(QStringLiteral("Echo")) << false;
        QTest::newRow("a column without an action") << 1 << true << QVariant(7) << false;
        // Column 2 names an action and so counts as editable, but the access refuses "size"; the
        // failure shows only when the value is set.
        QTest::newRow("a key the access cannot set") << 2 << true << QVariant(7) << false;
    }

    // An edit goes through the access in one group named by its column, and undoes by that name.
    void tableModelEdits()
    {
        QFETCH(int, column);
        QFETCH(bool, editsEnabled);
        QFETCH(QVariant, value);
        QFETCH(bool, set);
        UndoManager undo;
        // Groups are no longer opened by the event loop, so the model has to open and close one
        // itself for each edit.
        undo.setGroupsByEvent(false);
        // Declared after the undo manager, so the access, which keeps a reference to it, is
        // destroyed first.
        ListController list(std::make_shared<UndoableMapAccess>(undo));
        list.setContent({add(QStringLiteral("Delta"), 4), add(QStringLiteral("alpha"), 1)});
        ListTableModel model(&list, {{QStringLiteral("name"), QStringLiteral("Name"), {}, QStringLiteral("Typing")},
                                     {QStringLiteral("size"), QStringLiteral("Size"), {}, {}},
                                     {QStringLiteral("size"), QStringLiteral("Size"), {}, QStringLiteral("Resize")}});
        model.setUndoManager(&undo);
        model.setEditsEnabled(editsEnabled);
        const QModelIndex cell = model.index(1, column);
        const QVariant before = model.data(cell, Qt::EditRole);
        // The flag follows the column's action and the switch, not whether the access will take
        // the value.
        QCOMPARE(bool(model.flags(cell) & Qt::ItemIsEditable), editsEnabled && column != 1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QCOMPARE(model.setData(cell, value), set);
        QCOMPARE(model.data(cell, Qt::EditRole), set ? value : before);
        QCOMPARE(changed.count(), set ? 1 : 0);
        // A refused edit must leave no empty step behind, and the level of 0 shows that no group
        // was left open.
        QCOMPARE(undo.canUndo(), set);
        QCOMPARE(undo.groupingLevel(), 0);
        if (!set)
            return;
        QCOMPARE(undo.undoMenuItemTitle(), QStringLiteral("Undo Typing"));
        // Undo registers its opposite under the same name, hence "Redo Typing".
        undo.undo();
        QCOMPARE(model.data(cell, Qt::EditRole), before);
        QCOMPARE(undo.redoMenuItemTitle(), QStringLiteral("Redo Typing"));
    }

    void tableModelShowsValuesOfAnUnregisteredConversionAsTheyAre()
    {
        // No transformer goes by this name, and the raw value is shown rather than an empty cell.
        ListTableModel model(m_list.get(), {{QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("unregistered")}});
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("alpha"));
    }
};

TARVEL_TEST_CLASS(tst_ListController)

#include "tst_ListController.moc"
