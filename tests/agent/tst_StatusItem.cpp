#include <TestRunner.h>

#include <agent/StatusItem.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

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

    void iconHasTheTraySizes()
    {
        const QIcon icon = StatusItem::menuIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(22, 22)));
    }
};

TARVEL_TEST_CLASS(tst_StatusItem)

#include "tst_StatusItem.moc"
