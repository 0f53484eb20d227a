/*
 * Opens files through a DocumentController and checks what it keeps: its windows, the recent
 * documents and the alerts for files it cannot use. A file can fail at two moments, at once in
 * openDocument or later while its window reads it, and both have to end with one alert and no
 * window. The tests share one temporary folder, and init() empties the recent documents before
 * each of them.
 */
#include <TestRunner.h>

#include "EditorFixtures.h"

#include <editor/DocumentController.h>
#include <editor/DocumentWindow.h>
#include <editor/EditorSettings.h>
#include <foundation/Settings.h>

#include <QMenu>
#include <QTemporaryDir>

using namespace DocumentFixtures;
using namespace EditorFixtures;

/*
 * The open documents: a window per file, announced once, the window of a file already open
 * brought forward instead of a second, a clear alert for a file that cannot be a document, and the recent files.
 */
class tst_DocumentController : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init() { Settings::shared().resetToFactoryValue(EditorSettings::kRecentDocuments); }

    void aFileOpensOnce()
    {
        DocumentController controller;
        QList<DocumentWindow *> opened;
        // Connected before the first opening, so that the list holds each announcement.
        connect(&controller, &DocumentController::windowOpened, this,
                [&](DocumentWindow *window) { opened << window; });
        const QString path = writeFile(QDir(m_dir.path()), QStringLiteral("once.tmx"), tmx(2));
        DocumentWindow *first = controller.openDocument(path);
        QVERIFY(first);
        QCOMPARE(opened, QList<DocumentWindow *>{first});
        const QString roundabout = QDir(m_dir.path()).filePath(QStringLiteral("sub/../once.tmx"));
        // The folder has to exist, or a path that leads through it and back could not be resolved
        // to the file.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
        QCOMPARE(controller.openDocument(roundabout), first);
        QCOMPARE(controller.windows().size(), 1);
        QCOMPARE(opened.size(), 1); // brought forward, not opened again
        QCOMPARE(controller.windowForFile(path), first);
        // The list keeps the canonical path, which can differ from the one given, for example
        // where the temporary folder is reached through a symbolic link.
        QCOMPARE(controller.recentDocuments().value(0), QFileInfo(path).canonicalFilePath());
    }

    // Newest first, each once; a file gone is left out, and an entry opens its file.
    void recentDocumentsMenu()
    {
        const QDir dir(m_dir.path());
        const QString first = writeFile(dir, QStringLiteral("first.tmx"), tmx(1));
        const QString second = writeFile(dir, QStringLiteral("second.tmx"), tmx(1));
        const QString gone = writeFile(dir, QStringLiteral("gone.tmx"), tmx(1));
        DocumentController controller;
        // Noting a document does not open it. After these four calls the order is first, second,
        // gone: the second mention of first moves it to the front instead of adding it again.
        for (const QString &path : {gone, first, second, first})
            controller.noteRecentDocument(path);
        QVERIFY(QFile::remove(gone));
        QMenu menu;
        controller.fillRecentDocumentsMenu(&menu);
        QStringList titles;
        for (const QAction *action : menu.actions())
            titles << action->text();
        // The empty title is the separator before "Clear Menu".
        QCOMPARE(titles, (QStringList{"first.tmx", "second.tmx", QString(), "Clear Menu"}));
        // Entry 1 is second.tmx; it becomes the only window, as nothing was opened before.
        menu.actions().at(1)->trigger();
        QCOMPARE(controller.windows().size(), 1);
        QCOMPARE(controller.windowForFile(second), controller.windows().first());
        menu.actions().last()->trigger();
        QVERIFY(controller.recentDocuments().isEmpty());
    }

    void filesThatAreNoDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // none: the name is not made
        // A piece of text that the alert has to contain besides the name.
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing.tmx") << QByteArray() << QStringLiteral("does not exist");
        QTest::newRow("plain text") << QStringLiteral("notes.txt") << QByteArray("just some notes\n")
                                    << QStringLiteral("not a TMX file");
        QTest::newRow("a folder") << QStringLiteral("folder.tmx") << QByteArray("folder") << QStringLiteral("folder");
        QTest::newRow("XML of another kind") << QStringLiteral("page.tmx") << QByteArray("<html><body>page</body></html>")
                                             << QStringLiteral("page.tmx");
        QTest::newRow("malformed XML") << QStringLiteral("broken.tmx") << QByteArray("<tmx><body><tu></body>")
                                       << QStringLiteral("broken.tmx");
    }

    // Named explicitly, each gets an alert naming the file, and no window stays.
    void filesThatAreNoDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QDir dir(m_dir.path());
        // The content "folder" is a marker: a folder of that name is made instead of a file.
        if (content == "folder")
            QVERIFY(dir.mkpath(name));
        else if (!content.isEmpty())
            writeFile(dir, name, content);
        DocumentController controller;
        AlertAnswerer alerts;
        // Some files are turned away at once and give no window; others get one that fails during
        // the read, which has to be waited for.
        if (DocumentWindow *window = controller.openDocument(dir.filePath(name)))
            waitForRead(*window->document());
        // The window may go only after control returns to the event loop, so the count is tried
        // repeatedly.
        QTRY_COMPARE(controller.windows().size(), 0);
        QCOMPARE(alerts.requests.size(), 1);
        // The name and the reason may stand in either part of the alert, so both parts are
        // searched as one text.
        const QString told = alerts.requests.first().message + u'\n' + alerts.requests.first().informativeText;
        QVERIFY2(told.contains(name), qPrintable(told));
        QVERIFY2(told.contains(reason), qPrintable(told));
    }
};

TARVEL_TEST_CLASS(tst_DocumentController)

#include "tst_DocumentController.moc"
