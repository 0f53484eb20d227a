/*
 * Drives the commands that move, duplicate and swap list entries against a ListController filled
 * with small named maps. A table row gives a starting selection, a command text and the expected
 * order and selection; the text is turned into a call, and the resulting list is flattened to a
 * string of names for comparison. Controller and entries are made and dropped around every row, so
 * no row sees another's list. The remaining tests cover what names alone cannot show, such as the
 * identity of a copy, and lists that are filtered or hold an entry twice.
 */
#include <FakeObjects.h>
#include <TestRunner.h>

#include <widgets/ListControllerCommands.h>

#include <foundation/ListController.h>

#include <QTest>

#include <memory>
#include <vector>

// Entries are maps with a "name", as file groups are; the fixture owns them.
class tst_ListControllerCommands : public QObject
{
    Q_OBJECT
private:
    // The controller works with bare pointers to these maps. Each map sits behind its own
    // unique_ptr, so a growing vector moves the owners and leaves the maps at their addresses.
    std::vector<std::unique_ptr<QVariantMap>> m_entries;
    std::unique_ptr<ListController> m_list;

    void *entry(const QString &name)
    {
        m_entries.push_back(std::make_unique<QVariantMap>(QVariantMap{{QStringLiteral("name"), name}}));
        return m_entries.back().get();
    }

    // Names are separated by single spaces and become one entry each, in order: "a b c d" gives
    // four entries at indexes 0 to 3.
    void fill(const QString &names)
    {
        ListController::Objects objects;
        for (const QString &name : names.split(u' '))
            objects.append(entry(name));
        m_list->setContent(objects);
    }

    // The cast holds only for pointers that came from entry or copyOf, since the list itself knows
    // no type.
    static QString namesOf(const ListController::Objects &objects)
    {
        QStringList names;
        for (const void *o : objects)
            names.append(static_cast<const QVariantMap *>(o)->value(QStringLiteral("name")).toString());
        return names.join(u' ');
    }

    // Serves as the copy callback of the duplicate command. The copy has equal values at a new
    // address, and the fixture keeps owning it.
    void *copyOf(const void *original)
    {
        m_entries.push_back(std::make_unique<QVariantMap>(*static_cast<const QVariantMap *>(original)));
        return m_entries.back().get();
    }

    // Any first word other than the three named here is taken as a swap and must be followed by
    // two numbers: "swap -1 2" passes -1 and 2.
    void run(const QString &command)
    {
        const QStringList words = command.split(u' ');
        if (words.first() == u"up")
            ListControllerCommands::moveSelectedItemUpAction(m_list.get());
        else if (words.first() == u"down")
            ListControllerCommands::moveSelectedItemDownAction(m_list.get());
        else if (words.first() == u"duplicate")
            ListControllerCommands::duplicateSelectedItem(m_list.get(), [this](const void *o) { return copyOf(o); });
        else
            ListControllerCommands::swapObjectAtIndex(m_list.get(), words.at(1).toLongLong(), words.at(2).toLongLong());
    }

private Q_SLOTS:
    void init() { m_list = std::make_unique<ListController>(std::make_shared<MapAccess>()); }

    void cleanup()
    {
        // The controller goes first because it still holds pointers into m_entries.
        m_list.reset();
        m_entries.clear();
    }

    void commands_data()
    {
        // In both selection columns, -1 stands for no selection.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selectedAfter");

        // The selection follows the moved object: c goes from index 2 to 1 and stays selected.
        QTest::newRow("up") << 2 << "up" << "a c b d" << 1;
        QTest::newRow("up from the first") << 0 << "up" << "a b c d" << 0;
        QTest::newRow("up without a selection") << -1 << "up" << "a b c d" << -1;
        QTest::newRow("down") << 1 << "down" << "a c b d" << 2;
        QTest::newRow("down from the last") << 3 << "down" << "a b c d" << 3;
        QTest::newRow("down without a selection") << -1 << "down" << "a b c d" << -1;
        // The copy lands directly after its original and takes over the selection, here from index
        // 1 to 2.
        QTest::newRow("duplicate") << 1 << "duplicate" << "a b b c d" << 2;
        QTest::newRow("duplicate the last") << 3 << "duplicate" << "a b c d d" << 4;
        QTest::newRow("duplicate without a selection") << -1 << "duplicate" << "a b c d" << -1;
        QTest::newRow("swap the selected one away") << 0 << "swap 0 3" << "d b c a" << 3;
        QTest::newRow("swap the selected one in") << 3 << "swap 0 3" << "d b c a" << 0;
        // Neither swapped entry was selected, yet the selection goes to the first index given,
        // from 0 to 1.
        QTest::newRow("swap others: the first index is selected") << 0 << "swap 1 2" << "a c b d" << 1;
        QTest::newRow("swap, larger index first") << 3 << "swap 3 0" << "d b c a" << 0;
        // Index 4 is one past the last entry, so neither order nor selection may change.
        QTest::newRow("swap beyond the end") << 1 << "swap 0 4" << "a b c d" << 1;
        QTest::newRow("swap below the start") << 1 << "swap -1 2" << "a b c d" << 1;
        QTest::newRow("swap with itself") << 1 << "swap 2 2" << "a b c d" << 1;
    }

    void commands()
    {
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QString, order);
        QFETCH(int, selectedAfter);
        fill(QStringLiteral("a b c d"));
        if (selected >= 0)
            m_list->setSelectionIndexes({selected});
        run(command);
        QCOMPARE(namesOf(m_list->arrangedObjects()), order);
        // Without a filter both lists must agree, which shows that the command reordered the
        // content itself and not just the arranged view.
        QCOMPARE(namesOf(m_list->content()), order);
        QCOMPARE(m_list->selectionIndexes(), selectedAfter < 0 ? QList<qsizetype>{} : QList<qsizetype>{selectedAfter});
    }

    void duplicateIsANewEqualEntry()
    {
        fill(QStringLiteral("group other"));
        m_list->setSelectionIndexes({0});
        run(QStringLiteral("duplicate"));
        const ListController::Objects entries = m_list->arrangedObjects();
        QCOMPARE(entries.size(), 3);
        // Compares addresses, while the next check compares the maps behind them; together they
        // tell a true copy from the same entry listed twice.
        QVERIFY(entries.at(1) != entries.at(0));
        QCOMPARE(*static_cast<QVariantMap *>(entries.at(1)), *static_cast<QVariantMap *>(entries.at(0)));
        QCOMPARE(m_list->selectedObjects(), ListController::Objects{entries.at(1)});
    }

    void movingInAFilteredListKeepsTheHiddenEntriesInPlace()
    {
        fill(QStringLiteral("a b c d"));
        m_list->setFilterPredicate(Predicate::negation(
            Predicate::compare(QStringLiteral("name"), Predicate::StringOperator::Equals, QStringLiteral("b"))));
        // Index 1 counts in the filtered list a c d. Moving c up trades it with a, its visible
        // neighbour, so in the content the two exchange places 0 and 2 while b keeps place 1.
        m_list->setSelectionIndexes({1}); // c
        run(QStringLiteral("up"));
        QCOMPARE(namesOf(m_list->content()), QStringLiteral("c b a d"));
        QCOMPARE(namesOf(m_list->selectedObjects()), QStringLiteral("c"));
    }

    void anEntryListedTwiceIsNotSwapped()
    {
        fill(QStringLiteral("a b"));
        // Appends the first pointer again, so the same object stands at indexes 0 and 2. A
        // performed swap of 0 and 1 would give "b a a".
        m_list->setContent(m_list->content() + ListController::Objects{m_list->content().first()});
        run(QStringLiteral("swap 0 1"));
        QCOMPARE(namesOf(m_list->content()), QStringLiteral("a b a"));
    }
};

TARVEL_TEST_CLASS(tst_ListControllerCommands)

#include "tst_ListControllerCommands.moc"
