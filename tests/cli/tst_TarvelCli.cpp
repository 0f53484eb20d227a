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

    void errorsExitNonZeroWithAMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << QStringLiteral("Commands:");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << QStringLiteral("unknown command frobnicate");
        QTest::newRow("unknown setting") << QStringList{QStringLiteral("settings"), QStringLiteral("noSuchKey")}
                                         << QStringLiteral("no setting named noSuchKey");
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
