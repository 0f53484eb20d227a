#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_TarvelCli : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;

    struct Result
    {
        int exitCode;
        QString out;
        QString err;
    };

    Result run(const QStringList &args)
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(TARVEL_CLI_BINARY), args);
        if (!cli.waitForFinished(10000))
            return {-1, {}, QStringLiteral("did not finish")};
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                QString::fromUtf8(cli.readAllStandardError())};
    }

    void writeUserSettings(const QByteArray &json)
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("config/Tarvel")));
        QFile f(m_home.filePath(QStringLiteral("config/Tarvel/Tarvel.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(m_home.filePath(QStringLiteral("config/Tarvel/Tarvel.json")));
    }

    void settingsShowFactoryAndUserValues()
    {
        Result r = run({QStringLiteral("settings"), QStringLiteral("minimumRelevanceWordSize")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("minimumRelevanceWordSize = 3  (factory)\n"));

        writeUserSettings(R"({"minimumRelevanceWordSize": 5})");
        r = run({QStringLiteral("settings"), QStringLiteral("minimumRelevanceWordSize")});
        QCOMPARE(r.out, QStringLiteral("minimumRelevanceWordSize = 5  (user)\n"));
    }

    void factoryDemoGroupPointsAtTheShippedMemory()
    {
        const Result r = run({QStringLiteral("settings"), QStringLiteral("--json"), QStringLiteral("tmxFileGroups")});
        QCOMPARE(r.exitCode, 0);
        const QJsonArray groups = QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("tmxFileGroups")).toArray();
        QCOMPARE(groups.size(), 1);
        const QJsonObject demo = groups.first().toObject();
        QCOMPARE(demo.value(QStringLiteral("name")).toString(), QStringLiteral("Demo"));
        const QString path = demo.value(QStringLiteral("tmxFiles")).toArray().first().toObject().value(QStringLiteral("path")).toString();
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    void statsCountsFilesAndTotals()
    {
        const QString demo = QStringLiteral(TARVEL_DEMO_TMX);
        Result r = run({QStringLiteral("stats"), demo});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(demo + QStringLiteral(": 206 units, 618 variants")), qPrintable(r.out));

        r = run({QStringLiteral("stats"), QStringLiteral("--json"), demo, demo});
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("files")).toArray().size(), 2);
        const QJsonObject total = json.value(QStringLiteral("total")).toObject();
        QCOMPARE(total.value(QStringLiteral("units")).toInt(), 412);
        QCOMPARE(total.value(QStringLiteral("languages")).toObject().value(QStringLiteral("en-GB")).toInt(), 30);
    }

    void malformedFileSaysWhereItBroke()
    {
        const QString broken = QStringLiteral(TARVEL_CORPUS_DIR "/derived/truncated.tmx");
        if (!QFile::exists(broken))
            QSKIP("the shared corpus is not beside the project");
        Result r = run({QStringLiteral("stats"), broken});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(broken + QLatin1Char(':')), qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral(": 40 units")), qPrintable(r.out)); // the units before the break

        const QString out = m_home.filePath(QStringLiteral("never.tmx"));
        r = run({QStringLiteral("convert"), broken, QStringLiteral("-o"), out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!QFile::exists(out));
    }

    void convertWritesTmxAndText()
    {
        const QString demo = QStringLiteral(TARVEL_DEMO_TMX);
        const QString tmx = m_home.filePath(QStringLiteral("demo-copy.tmx"));
        QCOMPARE(run({QStringLiteral("convert"), demo, QStringLiteral("-o"), tmx}).exitCode, 0);
        const Result again = run({QStringLiteral("stats"), tmx});
        QVERIFY2(again.out.contains(QStringLiteral(": 206 units, 618 variants, 24 notes, 29 props")), qPrintable(again.out));

        const QString txt = m_home.filePath(QStringLiteral("demo.txt"));
        QCOMPARE(run({QStringLiteral("convert"), demo, QStringLiteral("-o"), txt}).exitCode, 0);
        QFile text(txt);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = text.readAll().split('\r');
        QCOMPARE(rows.size(), 207); // the language row and one a unit
        QCOMPARE(rows.first(), QByteArray("DE\tDE-DE\tEN\tEN-GB\tFR\tFR-FR"));
    }

    void errorsExitNonZeroWithAMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << QStringLiteral("Commands:");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << QStringLiteral("unknown command frobnicate");
        QTest::newRow("unknown setting") << QStringList{QStringLiteral("settings"), QStringLiteral("noSuchKey")}
                                         << QStringLiteral("no setting named noSuchKey");
        QTest::newRow("stats without files") << QStringList{QStringLiteral("stats")} << QStringLiteral("name at least one TMX file");
        QTest::newRow("missing file") << QStringList{QStringLiteral("stats"), QStringLiteral("/nonexistent/x.tmx")}
                                      << QStringLiteral("cannot open /nonexistent/x.tmx: ");
        QTest::newRow("convert to unknown kind") << QStringList{QStringLiteral("convert"), QStringLiteral(TARVEL_DEMO_TMX), QStringLiteral("-o"), QStringLiteral("x.pdf")}
                                                 << QStringLiteral("-o OUT.tmx or -o OUT.txt");
    }

    void errorsExitNonZeroWithAMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = run(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

std::unique_ptr<QObject> makeTarvelCliTest()
{
    return std::make_unique<tst_TarvelCli>();
}

#include "tst_TarvelCli.moc"
