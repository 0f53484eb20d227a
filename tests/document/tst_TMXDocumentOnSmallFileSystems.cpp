#include <TestRunner.h>

#include "DocumentFixtures.h"

#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace DocumentFixtures;

namespace {
// Writes zeros into a new file until the file system has no room left.
bool fill(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray zeros(4096, '\0');
    for (qsizetype size = zeros.size(); size > 0; size /= 2) {
        while (::write(fd, zeros.constData(), size_t(size)) == size) {
        }
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

enum class Step { Save, ExportTMX, ExportText };
} // namespace

/*
 * Writes where the system refuses them, even to root: onto a full disk and into a read-only
 * one. Run by on_small_file_systems.sh, which makes the two; without them the class skips.
 */
class tst_TMXDocumentOnSmallFileSystems : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesThatAreRefused_data()
    {
        QTest::addColumn<QString>("disk"); // the variable that names it
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("reason");
        for (const char *disk : {"TARVEL_FULL_DISK", "TARVEL_READ_ONLY_DISK"}) {
            const QString reason = qstrcmp(disk, "TARVEL_FULL_DISK") == 0 ? QStringLiteral("No space left on device")
                                                                          : QStringLiteral("is not writable");
            const char *where = qstrcmp(disk, "TARVEL_FULL_DISK") == 0 ? "full disk" : "read-only disk";
            QTest::addRow("save, %s", where) << disk << int(Step::Save) << reason;
            QTest::addRow("export TMX, %s", where) << disk << int(Step::ExportTMX) << reason;
            QTest::addRow("export text, %s", where) << disk << int(Step::ExportText) << reason;
        }
    }

    // The old file stays as it was, no temporary file is left, the reason is the system's,
    // and the document is still modified.
    void writesThatAreRefused()
    {
        QFETCH(QString, disk);
        QFETCH(int, step);
        QFETCH(QString, reason);
        const QDir folder(qEnvironmentVariable(qPrintable(disk)));
        if (folder.path() == u".")
            QSKIP("runs on small file systems of its own: see on_small_file_systems.sh");
        const QString old = folder.filePath(QStringLiteral("old.tmx"));
        const bool full = disk == u"TARVEL_FULL_DISK";
        QTemporaryDir elsewhere;
        const QString source = writeFile(QDir(elsewhere.path()), QStringLiteral("source.tmx"), tmx(200));
        TMXDocument document;
        QVERIFY(openWhole(document, source));
        if (full)
            writeFile(folder, QStringLiteral("old.tmx"), QByteArrayLiteral("the old file\n"));
        const QByteArray before = contentOf(old);
        QVERIFY(!before.isEmpty());
        document.allTUs().first()->tuvForLanguage(QStringLiteral("en"))->setValue(u"segValue", QStringLiteral("edited"));
        const QString filler = folder.filePath(QStringLiteral("fill"));
        if (full)
            QVERIFY(fill(filler));

        QString error;
        bool written = true;
        switch (Step(step)) {
        case Step::Save: written = document.saveDocumentAs(old, &error); break;
        case Step::ExportTMX: written = document.saveTMXToURL(old, document.allTUs(), &error); break;
        case Step::ExportText: written = document.exportTabbedText(old, document.allTUs(), &error); break;
        }
        if (full)
            QFile::remove(filler); // the next row starts with room
        QVERIFY(!written);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(contentOf(old), before);
        QCOMPARE(folder.entryList(QDir::Files), QStringList{"old.tmx"});
        QVERIFY(document.isModified());
        QCOMPARE(document.filePath(), source);
    }
};

TARVEL_TEST_CLASS(tst_TMXDocumentOnSmallFileSystems)

#include "tst_TMXDocumentOnSmallFileSystems.moc"
