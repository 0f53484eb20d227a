/*
 * Checks the tray item through its public accessors: each slot builds its own StatusItem, and the
 * menu tests trigger an action as a click would, then count the one signal that must follow.
 */
#include <TestRunner.h>

#include <agent/StatusItem.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <algorithm>

class tst_StatusItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void menuQuitAsksToQuit()
    {
        StatusItem item;
        QCOMPARE(item.trayIcon()->contextMenu(), item.menu());
        QVERIFY(item.menu()->actions().contains(item.quitAction()));
        QCOMPARE(item.quitAction()->text(), QStringLiteral("Quit"));
        QSignalSpy quit(&item, &StatusItem::quitRequested);
        item.quitAction()->trigger();
        QCOMPARE(quit.count(), 1);
    }

    // Beside the other ways to documents, after "Open…" and "Open Recent".
    void searchOpenDocumentsFollowsOpenRecent()
    {
        StatusItem item;
        const QList<QAction *> entries = item.menu()->actions();
        const auto search = std::find_if(entries.cbegin(), entries.cend(), [](const QAction *entry) {
            return entry->text() == QStringLiteral("Search Open Documents…");
        });
        // An entry at the very front would have no predecessor, so this has to hold before
        // std::prev is dereferenced below.
        QVERIFY(search != entries.cend() && search != entries.cbegin());
        QVERIFY((*std::prev(search))->menu());
        QCOMPARE((*std::prev(search))->text(), QStringLiteral("Open Recent"));
        QSignalSpy requested(&item, &StatusItem::searchOpenDocumentsRequested);
        (*search)->trigger();
        QCOMPARE(requested.count(), 1);
    }

    void iconHasTheTraySizes()
    {
        const QIcon icon = StatusItem::menuIcon();
        QVERIFY(!icon.isNull());
        // Only sizes the icon really holds are listed here, so one that could merely be scaled to
        // 22 by 22 would not pass.
        QVERIFY(icon.availableSizes().contains(QSize(22, 22)));
    }
};

TARVEL_TEST_CLASS(tst_StatusItem)

#include "tst_StatusItem.moc"
