/*
 * Verifies how UndoManager groups, names, limits and drops undo steps, and how it tracks whether
 * the state is the one last marked clean. Most tests drive it through a small value whose setter
 * registers the call that restores the old value; the same setter runs during undo and so supplies
 * the redo step. Changes either go into an explicitly opened group or collect in one that lasts
 * until the event loop turns, so several tests process events on purpose. One table-driven test
 * runs short scripts of operations and checks the clean state after each.
 */
#include <TestRunner.h>

#include <foundation/UndoManager.h>

#include <QSignalSpy>
#include <QTest>

namespace {
// A value whose setter registers its own undo, the way records do: undo registers the redo.
struct UndoableValue
{
    UndoManager &undo;
    int value = 0;

    // Setting 1 over 0 registers set(0). When undo runs that step, set(0) finds 1 as the old value
    // and registers set(1), which becomes the redo. The steps capture `this`, so the object must
    // stay at its address as long as a step can still run.
    void set(int newValue)
    {
        // Read before the assignment below; otherwise the step would restore the new value.
        const int old = value;
        undo.registerUndo([this, old] { set(old); });
        value = newValue;
    }
};

// Makes one change that undo takes back as a unit. The name is set while the group is still open,
// so it belongs to this group.
void setInGroup(UndoManager &undo, UndoableValue &v, int newValue, const QString &name)
{
    undo.beginUndoGrouping();
    v.set(newValue);
    undo.setActionName(name);
    undo.endUndoGrouping();
}
} // namespace

class tst_UndoManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void undoAndRedoOfNamedGroups()
    {
        UndoManager undo;
        UndoableValue v{undo};
        setInGroup(undo, v, 1, QStringLiteral("First"));
        setInGroup(undo, v, 2, QStringLiteral("Second"));
        QVERIFY(undo.canUndo());
        QVERIFY(!undo.canRedo());
        QCOMPARE(undo.undoActionName(), QStringLiteral("Second"));
        QCOMPARE(undo.undoMenuItemTitle(), QStringLiteral("Undo Second"));

        // Takes back the change from 1 to 2 only. "First" is now next to undo, and the undone
        // group keeps its name on the redo side.
        undo.undo();
        QCOMPARE(v.value, 1);
        QCOMPARE(undo.undoActionName(), QStringLiteral("First"));
        QCOMPARE(undo.redoActionName(), QStringLiteral("Second"));
        undo.undo();
        QCOMPARE(v.value, 0);
        QVERIFY(!undo.canUndo());

        undo.redo();
        undo.redo();
        QCOMPARE(v.value, 2);
        QVERIFY(!undo.canRedo());
        QCOMPARE(undo.undoActionName(), QStringLiteral("Second"));

        // Undo and redo keep working back and forth: each run registered its opposite.
        undo.undo();
        undo.redo();
        undo.undo();
        QCOMPARE(v.value, 1);
        QVERIFY(!undo.isUndoing());
        QVERIFY(!undo.isRedoing());
    }

    void nestedGroupsUndoAsOneNewestFirst()
    {
        UndoManager undo;
        QStringList log;
        undo.beginUndoGrouping();
        undo.registerUndo([&] { log << QStringLiteral("a"); });
        undo.beginUndoGrouping();
        // The level counts open groups, the outer one included.
        QCOMPARE(undo.groupingLevel(), 2);
        undo.registerUndo([&] { log << QStringLiteral("b"); });
        undo.registerUndo([&] { log << QStringLiteral("c"); });
        // Set in the inner group, yet expected below as the name of the outer one, which has none
        // of its own.
        undo.setActionName(QStringLiteral("Inner names the whole"));
        undo.endUndoGrouping();
        undo.registerUndo([&] { log << QStringLiteral("d"); });
        undo.endUndoGrouping();
        QCOMPARE(undo.groupingLevel(), 0);
        QCOMPARE(undo.undoActionName(), QStringLiteral("Inner names the whole"));

        // One undo runs the steps of both groups in reverse order of registration: d, then the
        // inner c and b, then a. The inner group leaves nothing to undo separately.
        undo.undo();
        QCOMPARE(log, (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
        QVERIFY(!undo.canUndo());
    }

    void newChangeClearsRedo()
    {
        UndoManager undo;
        UndoableValue v{undo};
        setInGroup(undo, v, 1, QStringLiteral("One"));
        undo.undo();
        QVERIFY(undo.canRedo());
        // Changing the value after an undo starts a new line of history, so the step that would
        // have redone "One" must go.
        setInGroup(undo, v, 5, QStringLiteral("Five"));
        QVERIFY(!undo.canRedo());
        QCOMPARE(undo.undoActionName(), QStringLiteral("Five"));
    }

    void disabledRegistrationNestsAndDropsSteps()
    {
        UndoManager undo;
        UndoableValue v{undo};
        undo.disableUndoRegistration();
        undo.disableUndoRegistration();
        // Disabling is counted: after two disables and one enable, registration is still off.
        undo.enableUndoRegistration();
        QVERIFY(!undo.isUndoRegistrationEnabled());
        // The value changes as usual; only the registration inside the setter is ignored.
        setInGroup(undo, v, 3, QStringLiteral("Invisible"));
        undo.enableUndoRegistration();
        QVERIFY(undo.isUndoRegistrationEnabled());
        QVERIFY(!undo.canUndo()); // the group was empty and is not kept
        QCOMPARE(v.value, 3);
    }

    void registrationOutsideGroupIsGroupedByEvent()
    {
        UndoManager undo;
        UndoableValue v{undo};
        // With no group open, the first registration opens one by itself, and the second change
        // joins it.
        v.set(1);
        v.set(2);
        QCOMPARE(undo.groupingLevel(), 1);
        // The step can be undone although its group is still open.
        QVERIFY(undo.canUndo());
        QCoreApplication::processEvents(); // the turn of the event loop ends the group
        QCOMPARE(undo.groupingLevel(), 0);
        // The turn is over, so this change opens a second group; the undo that follows takes back
        // only 3 and returns to 2.
        v.set(3);
        undo.undo(); // closes the open event group first
        QCOMPARE(v.value, 2);
        undo.undo();
        QCOMPARE(v.value, 0); // both changes of the first turn together
    }

    void undoWithExplicitOpenGroupIsRefused()
    {
        UndoManager undo;
        UndoableValue v{undo};
        setInGroup(undo, v, 1, QStringLiteral("One"));
        undo.beginUndoGrouping();
        // Refused because the group was opened explicitly and is still open: nothing runs and the
        // value stays 1.
        undo.undo();
        QCOMPARE(v.value, 1);
        // The group closes empty and leaves no step, so the next undo reaches "One".
        undo.endUndoGrouping();
        undo.undo();
        QCOMPARE(v.value, 0);
    }

    void levelsOfUndoDropOldest()
    {
        UndoManager undo;
        UndoableValue v{undo};
        // Of the four changes only the last two stay undoable. Undoing them goes from 4 to 3 to 2,
        // and the older steps are gone, so the value cannot go back further.
        undo.setLevelsOfUndo(2);
        for (int i = 1; i <= 4; ++i)
            setInGroup(undo, v, i, QString::number(i));
        undo.undo();
        undo.undo();
        QVERIFY(!undo.canUndo());
        QCOMPARE(v.value, 2);
    }

    void removeAllActionsAndSignals()
    {
        UndoManager undo;
        UndoableValue v{undo};
        QSignalSpy changed(&undo, &UndoManager::stateChanged);
        setInGroup(undo, v, 1, QStringLiteral("One"));
        // How many signals making a group sends is left open; only undo and removal, below, must
        // send exactly one each.
        QVERIFY(changed.count() >= 1);
        const int before = int(changed.count());
        undo.undo();
        QCOMPARE(changed.count(), before + 1);
        const int beforeRemoval = int(changed.count());
        undo.removeAllActions();
        QCOMPARE(changed.count(), beforeRemoval + 1);
        QVERIFY(!undo.canUndo());
        QVERIFY(!undo.canRedo());
        // With no action to name, the title is the bare verb.
        QCOMPARE(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    }

    void stepsOfOneTargetGo()
    {
        UndoManager undo;
        QStringList log;
        // Only the addresses matter: they are the targets that tell whose steps are whose.
        const int keep = 0, gone = 0;
        undo.beginUndoGrouping();
        undo.registerUndo([&] { log << QStringLiteral("keep"); }, &keep);
        undo.registerUndo([&] { log << QStringLiteral("gone"); }, &gone);
        undo.endUndoGrouping();
        undo.beginUndoGrouping();
        undo.registerUndo([&] { log << QStringLiteral("gone only"); }, &gone);
        undo.endUndoGrouping();
        // Removes the second step of the first group and the only step of the second, leaving one
        // group with "keep" in it.
        undo.removeAllActions(&gone);
        undo.undo(); // the group left empty went with its steps
        QCOMPARE(log, QStringList{"keep"});
        QVERIFY(!undo.canUndo());
    }

    void turnGroupWaitsForAnOpenCommandGroup()
    {
        UndoManager undo;
        UndoableValue v{undo};
        v.set(1); // opens this turn's group
        // The explicit group opens inside the group of the turn, which makes the level 2.
        undo.beginUndoGrouping(); // a command that runs a modal dialog across turns
        // The turn ends here, but the outer group cannot close while the inner one is open, so the
        // level stays 2.
        QCoreApplication::processEvents();
        QCOMPARE(undo.groupingLevel(), 2);
        v.set(2);
        undo.endUndoGrouping();
        // Once the inner group is closed, the outer one ends at a later pass of the event loop, so
        // the check keeps processing events until the level drops.
        QTRY_COMPARE(undo.groupingLevel(), 0);
        v.set(3);
        undo.undo();
        QCOMPARE(v.value, 2);
        // The changes to 1 and 2 sit in one group, the second nested in the first, and go back to
        // 0 together.
        undo.undo();
        QCOMPARE(v.value, 0);
    }

    // Each step of `script` is one operation; `expected` has one letter per step: c for a clean
    // state after it, m for a modified one. Ops: g a named group, u undo, r redo, s set clean,
    // x reset clean, e a change outside any group (this turn's group), t the turn ends,
    // a all actions removed, O a group of another target's step, R that target's steps removed.
    void cleanMark_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fresh manager") << "" << "";
        QTest::newRow("a change, then undone") << "gu" << "mc";
        QTest::newRow("undone and redone") << "gsur" << "mcmc";
        QTest::newRow("saved after two, undo one") << "ggsu" << "mmcm";
        // Marked after two changes, undone twice, redone once: the value is 1, one redo short of
        // the mark. The next row adds that redo and ends clean.
        QTest::newRow("back to the mark by redo") << "ggsuur" << "mmcmmm";
        QTest::newRow("back to the mark by redo twice") << "ggsuurr" << "mmcmmmc";
        // The value goes 1, 0, 1 and ends as it was when marked, yet counts as modified: the mark
        // belongs to a place in the history, not to a value.
        QTest::newRow("undone past the mark, new change") << "gsug" << "mcmm";
        QTest::newRow("new change replaces the marked redo state") << "gsgug" << "mcmcm";
        // The new change discards the redo steps that led to the mark, so no later undo can reach
        // it.
        QTest::newRow("marked redo state gone, undo to it") << "ggsuugu" << "mmcmmmm";
        // After the reset, undo and redo pass through the formerly marked state without its
        // counting as clean.
        QTest::newRow("reset makes nothing clean") << "gsxur" << "mcmmm";
        QTest::newRow("this turn's change is modified at once") << "e" << "m";
        // Marking the state clean closes the open group, so the undo afterwards is a step away
        // from the mark and gives a modified state.
        QTest::newRow("saving closes this turn's group") << "esu" << "mcm";
        QTest::newRow("this turn's change, its turn ends, undone") << "etu" << "mmc";
        // Dropping the history does not take the change back, so the state stays modified with
        // nothing to undo.
        QTest::newRow("pending change dropped unundone") << "ea" << "mm";
        QTest::newRow("removing all keeps a clean state clean") << "gsa" << "mcc";
        QTest::newRow("removing all keeps a modified state modified") << "gsga" << "mcmm";
        // The removed step lay between the mark and the present state. Undoing the remaining
        // change no longer counts as returning to the mark.
        QTest::newRow("another target's steps go: the mark below is lost") << "sgORu" << "cmmmm";
        // The present state stays clean when the other target's step is removed, but one undo and
        // redo later the mark is gone.
        QTest::newRow("another target's steps go: clean now, not after undo and redo") << "gOsRur" << "mmccmm";
        // Removing the steps of a target that has none leaves the history alone, so undo still
        // gets back to the mark.
        QTest::newRow("nothing of another target: nothing lost") << "sgRu" << "cmmc";
    }

    void cleanMark()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        UndoManager undo;
        UndoableValue v{undo};
        const int other = 0;
        QSignalSpy changes(&undo, &UndoManager::cleanChanged);
        // A new manager counts as clean, so the first operation is compared with true.
        bool announced = true;
        int transitions = 0;
        QString got;
        for (const QChar op : script) {
            switch (op.unicode()) {
            case 'g': setInGroup(undo, v, v.value + 1, QStringLiteral("Add")); break;
            case 'u': undo.undo(); break;
            case 'r': undo.redo(); break;
            case 's': undo.setClean(); break;
            case 'x': undo.resetClean(); break;
            case 'e': v.set(v.value + 1); break;
            case 't': QCoreApplication::processEvents(); break;
            case 'a': undo.removeAllActions(); break;
            case 'O':
                undo.beginUndoGrouping();
                // The step does nothing when run; it exists so that its target has something to
                // remove.
                undo.registerUndo([] {}, &other);
                undo.endUndoGrouping();
                break;
            case 'R': undo.removeAllActions(&other); break;
            }
            got += undo.isClean() ? u'c' : u'm';
            // Counts operations that leave the clean state different from before. A signal sent
            // without such a change, or sent twice for one, makes the totals below differ.
            transitions += undo.isClean() != announced;
            announced = undo.isClean();
        }
        QCOMPARE(got, expected);
        QCOMPARE(changes.count(), transitions); // announced exactly when it changed
    }

    void firstStepOfATurnIsAnnounced()
    {
        UndoManager undo;
        UndoableValue v{undo};
        QSignalSpy changed(&undo, &UndoManager::stateChanged);
        v.set(1);
        QCOMPARE(changed.count(), 1); // menus can offer Undo before the turn ends
        QVERIFY(undo.canUndo());
    }
};

TARVEL_TEST_CLASS(tst_UndoManager)

#include "tst_UndoManager.moc"
