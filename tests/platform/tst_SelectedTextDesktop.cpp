/*
 * Asks SelectedText for the PRIMARY selection on a real X server in three situations. Without an
 * owner the outcome is NoOwner, with xclip as owner it is Text, and with an OtherXClient that owns
 * the selection but never replies it is TimedOut.
 */
#include "OtherXClient.h"
#include <TestRunner.h>

#include <platform/SelectedText.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

// Each case ends with its selection owner gone, so the next starts with nothing selected.
class tst_SelectedTextDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingSelected()
    {
        const SelectedText selection;
        QVERIFY(selection.isAvailable());
        QCOMPARE(selection.primary().outcome, SelectedText::Outcome::NoOwner);
    }

    void readsWhatAnotherProgramSelected_data()
    {
        // The rows cover a letter outside ASCII, a line break, and U+1D11E, which is two UTF-16
        // units in the QString but four bytes in UTF-8.
        QTest::addColumn<QString>("text");
        QTest::newRow("word with umlaut") << QStringLiteral("Übersetzung");
        QTest::newRow("two lines") << QStringLiteral("erste Zeile\nzweite Zeile");
        QTest::newRow("outside the BMP") << QStringLiteral("note \U0001D11E");
    }
    void readsWhatAnotherProgramSelected()
    {
        QFETCH(QString, text);
        QProcess xclip;
        // -quiet keeps xclip in the foreground. Otherwise it would fork, and kill() below would
        // miss the process that owns the selection.
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("primary"), QStringLiteral("-quiet")});
        QVERIFY(xclip.waitForStarted());
        xclip.write(text.toUtf8());
        // xclip reads until end of input, so without this it would never take the selection.
        xclip.closeWriteChannel();
        const SelectedText selection;
        // xclip takes the selection once it has read its input.
        QTRY_VERIFY_WITH_TIMEOUT(selection.primary().outcome != SelectedText::Outcome::NoOwner, 3000);
        // Read while xclip still serves the text, but compared only after it has gone, because a
        // failed QCOMPARE returns at once.
        const SelectedText::Result result = selection.primary();
        xclip.kill();
        xclip.waitForFinished();
        QCOMPARE(result.outcome, SelectedText::Outcome::Text);
        QCOMPARE(result.text, text);
    }

    void ownerThatNeverAnswers()
    {
        OtherXClient owner;
        owner.ownPrimary();
        // Waits at most 300 ms, which leaves the limit of 2000 ms below ample room on a slow
        // machine.
        const SelectedText selection({}, std::chrono::milliseconds(300));
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(selection.primary().outcome, SelectedText::Outcome::TimedOut);
        // The caller is back after the wait, not after the owner.
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
    }
};

TARVEL_TEST_CLASS(tst_SelectedTextDesktop)

#include "tst_SelectedTextDesktop.moc"
