/*
 * Starts the program as a child process and judges it by its state, exit code and standard error.
 * The tests share one temporary home and take their own copy of environment(), to which they add
 * or from which they remove what decides the display and the logging. Those that start the agent
 * wait for a log line or a fixed time, send SIGTERM and expect an orderly exit; the one without a
 * display expects the program to end by itself.
 */
#include <TestRunner.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The program as a user starts it: from a fresh home, with or without a display.
class tst_TarvelProgram : public QObject
{
    Q_OBJECT
private:
    // Lives as long as the test object, so files the program leaves here are seen by the tests
    // that run later.
    QTemporaryDir m_home;

    // The inherited environment with the home, configuration, data and runtime directories moved
    // into m_home, so that neither settings nor a running agent of the person testing has a part
    // in the result.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        return env;
    }

private Q_SLOTS:
    void startsAndQuitsCleanlyOnTermination()
    {
        QProcess tarvel;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tarvel.setProcessEnvironment(env);
        tarvel.start(QStringLiteral(TARVEL_BINARY), {});
        QVERIFY2(tarvel.waitForStarted(), qPrintable(tarvel.errorString()));
        QTest::qWait(500); // through start-up into the event loop
        // A program that had ended by now would have process id 0, and kill() with 0 signals the
        // caller's whole process group, the test runner included.
        QCOMPARE(tarvel.state(), QProcess::Running);
        ::kill(pid_t(tarvel.processId()), SIGTERM);
        QVERIFY(tarvel.waitForFinished(10000));
        // A process that SIGTERM itself ends counts as CrashExit; NormalExit shows that the
        // program handled the signal and left through its own exit.
        QCOMPARE(tarvel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvel.exitCode(), 0);
    }

    // A stream that does not end (as `yes | tarvel --lookup -`): its beginning is looked up,
    // and the agent runs on instead of reading for ever.
    void lookupFromAnEndlessStandardInput()
    {
        QProcess tarvel;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarvel.agent.debug=true"));
        tarvel.setProcessEnvironment(env);
        tarvel.start(QStringLiteral(TARVEL_BINARY), {QStringLiteral("--lookup"), QStringLiteral("-")});
        QVERIFY2(tarvel.waitForStarted(), qPrintable(tarvel.errorString()));
        // A million bytes, far more than the 4096 characters accepted below. QProcess sends them
        // while qWaitFor runs the event loop.
        tarvel.write(QByteArray("file ").repeated(200'000)); // and the stream stays open
        const QRegularExpression lookedUp(QStringLiteral("look-up \"(file[ a-z]*)\" in mode 0 gave"));
        QString log;
        QRegularExpressionMatch match;
        QVERIFY2(QTest::qWaitFor([&] {
                     // The log is gathered over the rounds, because the awaited line can arrive in
                     // pieces.
                     log += QString::fromUtf8(tarvel.readAllStandardError());
                     match = lookedUp.match(log);
                     return match.hasMatch();
                 }, 20000),
                 qPrintable(log.right(2000)));
        QVERIFY(match.captured(1).size() <= 4096);
        // The lower bound shows that the term was cut near the limit and not at the first word or
        // chunk.
        QVERIFY(match.captured(1).size() > 4000);
        QVERIFY2(log.contains(QStringLiteral("only its beginning is looked up")), qPrintable(log.left(2000)));
        ::kill(pid_t(tarvel.processId()), SIGTERM);
        QVERIFY(tarvel.waitForFinished(10000));
        QCOMPARE(tarvel.exitCode(), 0);
    }

    // Every setting read from the start through a look-up to the end has a factory value: a
    // key without one is a misspelt key, and the settings say so.
    void readsOnlySettingsWithFactoryValues()
    {
        QProcess tarvel;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarvel.agent.debug=true"));
        tarvel.setProcessEnvironment(env);
        tarvel.start(QStringLiteral(TARVEL_BINARY), {QStringLiteral("--lookup"), QStringLiteral("file")});
        QVERIFY2(tarvel.waitForStarted(), qPrintable(tarvel.errorString()));
        QString log;
        QVERIFY2(QTest::qWaitFor([&] {
                     log += QString::fromUtf8(tarvel.readAllStandardError());
                     return log.contains(QStringLiteral("look-up \"file\" in mode 0 gave"));
                 }, 20000),
                 qPrintable(log.right(2000)));
        ::kill(pid_t(tarvel.processId()), SIGTERM);
        QVERIFY(tarvel.waitForFinished(10000));
        // What was logged while quitting counts too, so the rest is read once the process has
        // ended.
        log += QString::fromUtf8(tarvel.readAllStandardError());
        QVERIFY2(!log.contains(QStringLiteral("has no factory value")), qPrintable(log));
    }

    void withoutDisplaySaysSoAndPointsToTheCommandLine()
    {
        QProcess tarvel;
        QProcessEnvironment env = environment();
        // An inherited QT_QPA_PLATFORM such as offscreen would let the program start without a
        // display.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        tarvel.setProcessEnvironment(env);
        tarvel.start(QStringLiteral(TARVEL_BINARY), {});
        QVERIFY(tarvel.waitForFinished(10000));
        QCOMPARE(tarvel.exitCode(), 1);
        const QString message = QString::fromLocal8Bit(tarvel.readAllStandardError());
        QVERIFY2(message.contains(QStringLiteral("no display")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("tarvel-cli")), qPrintable(message));
        // One newline means one line of message, with nothing added by Qt's own platform errors.
        QCOMPARE(message.count(QLatin1Char('\n')), 1);
    }
};

TARVEL_TEST_CLASS(tst_TarvelProgram)

#include "tst_TarvelProgram.moc"
