/*
 * Runs the command-line program as a child process and compares its exit code, standard output and
 * standard error with exact or partial texts. Tests go through run(), apart from the full-disk
 * one, which needs a mount namespace around the program. Input comes from the demo memory, from
 * fixture files, or from small files written into a temporary home the tests share; user settings
 * are written there before the run that should read them. init() takes those settings away again,
 * while other files stay until a test removes or overwrites them.
 */
#include <TestRunner.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class tst_TarvelCli : public QObject
{
    Q_OBJECT
private:
    // Shared by the tests of this object. A file left by one is there for the next, so tests use
    // names of their own or remove the path first.
    QTemporaryDir m_home;

    // What one run left behind. An exitCode of -1 stands for a run that did not finish, which no
    // check here expects, so it fails the test that compares it.
    struct Result
    {
        int exitCode;
        QString out;
        QString err;
    };

    // Runs the program to its end with home and configuration in m_home, so that the settings of
    // the person testing do not change the results. Both streams are read as UTF-8 after the end,
    // when they are complete.
    Result run(const QStringList &args)
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(TARVEL_CLI_BINARY), args);
        // False as well when the program could not be started. One still running after ten seconds
        // is killed when the QProcess is destroyed on return.
        if (!cli.waitForFinished(10000))
            return {-1, {}, QStringLiteral("did not finish")};
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                QString::fromUtf8(cli.readAllStandardError())};
    }

    // A unit whose texts need escaping, in three languages that two share a prefix.
    QString writeEscapeMemory()
    {
        const QString path = m_home.filePath(QStringLiteral("escapes.tmx"));
        QFile f(path);
        // The empty path tells the caller that nothing was written. Otherwise the file is emptied
        // and written anew, so repeated calls give the same memory.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // The tab, line feed and carriage return are character references because an XML parser
        // turns a literal carriage return into a line feed. The mixed case of en-US and EN-GB
        // makes language codes be compared without regard to case.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<tmx version="1.4"><header creationtool="t" creationtoolversion="1" segtype="sentence" o-tmf="t" adminlang="en" srclang="en-US" datatype="plaintext"/><body>
<tu><tuv xml:lang="en-US"><seg>one&#9;two&#10;three&#13;four\five</seg></tuv><tuv xml:lang="EN-GB"><seg>gb one</seg></tuv><tuv xml:lang="fr"><seg>un</seg></tuv></tu>
</body></tmx>
)");
        return path;
    }

    static QStringList lookupArgs(const QStringList &options, const QString &term)
    {
        // Options go before the term and the demo memory comes last: -n 3 with «file» gives
        // lookup, -n, 3, file, then the path of the memory.
        return QStringList{QStringLiteral("lookup")} + options + QStringList{term, QStringLiteral(TARVEL_DEMO_TMX)};
    }

    // Replaces the whole user settings file, so the JSON has to hold each key the test relies on.
    // Call it before run(), since the program reads the file in its own process.
    void writeUserSettings(const QByteArray &json)
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("config/Tarvel")));
        QFile f(m_home.filePath(QStringLiteral("config/Tarvel/Tarvel.json")));
        // On failure this returns from the helper alone: the test is marked as failed but its
        // remaining lines still run.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Without it, settings written
    // by one row would decide the results of the next, and the values expected as factory ones
    // would come out as user ones.
    void init()
    {
        QFile::remove(m_home.filePath(QStringLiteral("config/Tarvel/Tarvel.json")));
    }

    void settingsShowFactoryAndUserValues()
    {
        // init() has removed the user file, so the value comes from the factory layer. The same
        // command after the write shows the user layer winning, with the origin named behind the
        // value.
        Result r = run({QStringLiteral("settings"), QStringLiteral("minimumRelevanceWordSize")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("minimumRelevanceWordSize = 3  (factory)\n"));

        writeUserSettings(R"({"minimumRelevanceWordSize": 5})");
        r = run({QStringLiteral("settings"), QStringLiteral("minimumRelevanceWordSize")});
        QCOMPARE(r.out, QStringLiteral("minimumRelevanceWordSize = 5  (user)\n"));
    }

    // What the command line reads has a factory value; a key asked for that no layer has is
    // the command's own error, told once, not a misspelt key the settings warn of.
    void readsOnlySettingsWithFactoryValues()
    {
        // The list covers the ways settings are read: all of them, one by name, by a look-up in
        // the relevance mode, and by a look-up that resolves a saved group. They run before a user
        // file exists, so a key without a factory value cannot be hidden by a user one.
        const QStringList commands[] = {
            {QStringLiteral("settings")},
            {QStringLiteral("settings"), QStringLiteral("noSuchKey")},
            lookupArgs({QStringLiteral("-m"), QStringLiteral("9")}, QStringLiteral("file")),
            {QStringLiteral("lookup"), QStringLiteral("--group"), QStringLiteral("Demo"), QStringLiteral("file")},
        };
        for (const QStringList &args : commands) {
            const Result r = run(args);
            QVERIFY2(!r.err.contains(QStringLiteral("factory value")), qPrintable(args.join(u' ') + QStringLiteral(": ") + r.err));
        }
        // A user key that has no factory value is still listed with its origin, so a settings file
        // holding keys unknown to the program can be inspected.
        writeUserSettings(R"({"someOlderKey": true})");
        const Result listed = run({QStringLiteral("settings")});
        QVERIFY2(listed.out.contains(QStringLiteral("someOlderKey = true  (user)")), qPrintable(listed.out));
        // The whole of standard error is compared, so a second message about the same key would
        // fail here.
        QCOMPARE(run({QStringLiteral("settings"), QStringLiteral("noSuchKey")}).err,
                 QStringLiteral("tarvel-cli: no setting named noSuchKey\n"));
    }

    void factoryDemoGroupPointsAtTheShippedMemory()
    {
        const Result r = run({QStringLiteral("settings"), QStringLiteral("--json"), QStringLiteral("tmxFileGroups")});
        QCOMPARE(r.exitCode, 0);
        // Missing members turn into empty values along this chain and do not stop it: a wrong
        // shape shows up as a size of 0 in the next check, or further down as an empty path, which
        // does not exist.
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
        // The counts are tied to the demo memory: 206 units of three variants make 618. A change
        // to that file has to be carried to the numbers in the other tests too.
        QVERIFY2(r.out.startsWith(demo + QStringLiteral(": 206 units, 618 variants")), qPrintable(r.out));

        // Naming the file twice shows that it is counted twice: 2 × 206 units give 412, and the 30
        // variants in en-GB are 15 from each reading.
        r = run({QStringLiteral("stats"), QStringLiteral("--json"), demo, demo});
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("files")).toArray().size(), 2);
        const QJsonObject total = json.value(QStringLiteral("total")).toObject();
        QCOMPARE(total.value(QStringLiteral("units")).toInt(), 412);
        QCOMPARE(total.value(QStringLiteral("languages")).toObject().value(QStringLiteral("en-GB")).toInt(), 30);
    }

    void malformedFileSaysWhereItBroke_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("unitsBefore");
        // Qt Test stores a plain char literal as a QString, which is what the second column needs.
        // The colon and space in it keep a count such as 13 units from passing for 3.
        QTest::newRow("cut in a segment") << QStringLiteral(TEST_DATA_DIR "/truncated.tmx") << ": 3 units";
        QTest::newRow("mismatched tag") << QStringLiteral(TEST_DATA_DIR "/mismatched-tag.tmx") << ": 2 units";
    }

    void malformedFileSaysWhereItBroke()
    {
        QFETCH(QString, broken);
        QFETCH(QString, unitsBefore);
        // A missing fixture would also exit with 1 and name the path followed by a colon, as
        // «cannot open» messages do, and could pass for a parse error.
        QVERIFY2(QFile::exists(broken), qPrintable(broken));
        Result r = run({QStringLiteral("stats"), broken});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(broken + QLatin1Char(':')), qPrintable(r.err));
        QCOMPARE(r.err.count(broken + QLatin1Char(':')), 1); // told once
        QVERIFY2(r.out.contains(unitsBefore), qPrintable(r.out)); // the units before the break

        // The look-up meets the same break but puts its own name before the path, so the two
        // messages are matched differently.
        r = run({QStringLiteral("lookup"), QStringLiteral("a"), broken});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("lookup: ") + broken + QLatin1Char(':')), qPrintable(r.err));
        QCOMPARE(r.err.count(broken + QLatin1Char(':')), 1);

        // Neither command below may create this file. Checking it after each of them shows which
        // one did.
        const QString out = m_home.filePath(QStringLiteral("never.tmx"));
        r = run({QStringLiteral("convert"), broken, QStringLiteral("-o"), out});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count(broken + QLatin1Char(':')), 1);
        QVERIFY(!QFile::exists(out));

        // The intact file comes first, so there are units to write by the time the break is met;
        // the output must still not appear.
        r = run({QStringLiteral("merge"), QStringLiteral(TARVEL_DEMO_TMX), broken, QStringLiteral("-o"), out});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count(broken + QLatin1Char(':')), 1);
        QVERIFY(!QFile::exists(out));
    }

    // What the reader refuses fails every command that reads, with its reason told once.
    void refusedInputsFailEveryCommand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not TMX") << QStringLiteral("other.xml") << QStringLiteral("other.xml:1:1: not a TMX document");
        // The reasons start at the file name, because the directory before it is the temporary
        // home and differs from run to run.
        QTest::newRow("named pipe") << QStringLiteral("pipe.tmx") << QStringLiteral("pipe.tmx: a named pipe, not a regular file");
        QTest::newRow("UTF-32") << QStringLiteral("utf32.tmx") << QStringLiteral("utf32.tmx:1:1: unsupported encoding UTF-32LE");
    }

    void refusedInputsFailEveryCommand()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = m_home.filePath(name);
        // The home outlives a row, and mkfifo() fails on a path that exists.
        QFile::remove(path);
        if (name == u"pipe.tmx") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // no writer: opening it would wait
        } else {
            // The file is closed at the end of this block, which puts the bytes on disk before a
            // command reads them.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length is given because the bytes contain zeros, at the first of which a
            // QByteArray made from a plain string would end. They are a UTF-32LE byte order mark
            // and one «<» in four bytes.
            f.write(name == u"other.xml" ? QByteArray("<a/>") : QByteArray("\xFF\xFE\0\0<\0\0\0", 8));
        }
        const QString out = m_home.filePath(QStringLiteral("refused-copy.tmx"));
        // Two commands that only read and two that would write: the reason must come out the same
        // from each. A command that opened the pipe would wait until run() gives up and returns
        // -1.
        for (const QStringList &args : {QStringList{QStringLiteral("stats"), path},
                                        QStringList{QStringLiteral("convert"), path, QStringLiteral("-o"), out},
                                        QStringList{QStringLiteral("merge"), path, QStringLiteral("-o"), out},
                                        QStringList{QStringLiteral("lookup"), QStringLiteral("a"), path}}) {
            const Result r = run(args);
            QCOMPARE(r.exitCode, 1);
            // A count of one rejects both a missing reason and one reported by the reader and
            // again by the command.
            QVERIFY2(r.err.count(reason) == 1, qPrintable(args.first() + QLatin1String(": ") + r.err));
            QVERIFY(!QFile::exists(out));
        }
    }

    void unresolvedEntitiesAreWarnedOfOnce()
    {
        const QString path = m_home.filePath(QStringLiteral("entities.tmx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"(<?xml version="1.0"?>
<!DOCTYPE tmx [<!ENTITY ext SYSTEM "elsewhere.txt">]>
<tmx version="1.4"><header/><body><tu><tuv xml:lang="en"><seg>a&ext;b&ext;</seg></tuv></tu></body></tmx>
)");
        // Closing writes out the buffer; the command is another process and would otherwise find
        // an empty file.
        f.close();
        const Result r = run({QStringLiteral("stats"), path});
        // An entity that is not read is a warning, so the command still succeeds, unlike the
        // inputs refused above.
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(path + QStringLiteral(":3: the external entity \"elsewhere.txt\" is not read")), qPrintable(r.err));
    }

    void convertWritesTmxAndText()
    {
        const QString demo = QStringLiteral(TARVEL_DEMO_TMX);
        const QString tmx = m_home.filePath(QStringLiteral("demo-copy.tmx"));
        // The ending of the -o name chooses the format: .tmx here, .txt further down. Reading the
        // copy back with stats shows that units, variants, notes and props came through.
        QCOMPARE(run({QStringLiteral("convert"), demo, QStringLiteral("-o"), tmx}).exitCode, 0);
        const Result again = run({QStringLiteral("stats"), tmx});
        QVERIFY2(again.out.contains(QStringLiteral(": 206 units, 618 variants, 24 notes, 29 props")), qPrintable(again.out));

        const QString txt = m_home.filePath(QStringLiteral("demo.txt"));
        QCOMPARE(run({QStringLiteral("convert"), demo, QStringLiteral("-o"), txt}).exitCode, 0);
        QFile text(txt);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = text.readAll().split('\n');
        // 206 units and the language row make 207. split() would give an empty 208th piece if the
        // text ended in a newline, so this also pins the end of the file.
        QCOMPARE(rows.size(), 207); // the language row and one a unit
        QCOMPARE(rows.first(), QByteArray("DE\tDE-DE\tEN\tEN-GB\tFR\tFR-FR"));
    }

    // The appended file's units follow the first file's, under the appended file's header.
    void mergeAppendsTheFilesInOrder()
    {
        const QString demo = QStringLiteral(TARVEL_DEMO_TMX);
        const QString out = m_home.filePath(QStringLiteral("merged.tmx"));
        QCOMPARE(run({QStringLiteral("merge"), demo, writeEscapeMemory(), QStringLiteral("-o"), out}).exitCode, 0);
        const Result r = run({QStringLiteral("stats"), out});
        // The demo's 206 units and 618 variants plus the one unit of three variants from the
        // escapes file.
        QVERIFY2(r.out.contains(QStringLiteral(": 207 units, 621 variants")), qPrintable(r.out));
        QFile merged(out);
        QVERIFY(merged.open(QIODevice::ReadOnly));
        const QByteArray bytes = merged.readAll();
        // The inner search finds the end of the last unit, the outer one starts just before it and
        // finds the end of the unit before. «</tuv>» does not match, as its fourth letter comes
        // before the bracket.
        const qsizetype endOfTheUnitBeforeTheLast = bytes.lastIndexOf("</tu>", bytes.lastIndexOf("</tu>") - 1);
        QVERIFY(bytes.indexOf("gb one") > endOfTheUnitBeforeTheLast); // the last unit
        QVERIFY(bytes.contains("srclang=\"en-US\"")); // the escapes file's header
    }

    void lookupPrintsResultsInOrder_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // Each row compares the complete output, so it fixes the order of results as well as their
        // texts. The limit of 3 keeps the expected text short.
        QTest::newRow("source, default languages")
            << lookupArgs({QStringLiteral("-n"), QStringLiteral("3")}, QStringLiteral("file"))
            << QStringLiteral("file name\tDateiname\nfile size\tDateigröße\nopen file\tDatei öffnen\n");
        // The term is searched in the German target, yet the source is still printed first:
        // French, a tab, then German.
        QTest::newRow("target, given languages")
            << lookupArgs({QStringLiteral("-m"), QStringLiteral("3"), QStringLiteral("-s"), QStringLiteral("fr"),
                           QStringLiteral("-t"), QStringLiteral("de"), QStringLiteral("-n"), QStringLiteral("2")},
                          QStringLiteral("Datei"))
            << QStringLiteral("nom de fichier\tDateiname\ntaille du fichier\tDateigröße\n");
        // Zero is taken as a limit of none, not as no limit, and the command still succeeds.
        QTest::newRow("limit zero prints nothing")
            << lookupArgs({QStringLiteral("-n"), QStringLiteral("0")}, QStringLiteral("file")) << QString();
        // The demo has no variants in en-AU or de-CH, and without --fuzzy other regions do not
        // stand in. Finding nothing is no error: the exit code stays 0.
        QTest::newRow("region codes need --fuzzy")
            << lookupArgs({QStringLiteral("-s"), QStringLiteral("en-AU"), QStringLiteral("-t"), QStringLiteral("de-CH")},
                          QStringLiteral("file"))
            << QString();
        QTest::newRow("--fuzzy takes the language's variant")
            << lookupArgs({QStringLiteral("--fuzzy"), QStringLiteral("-s"), QStringLiteral("en-AU"), QStringLiteral("-t"),
                           QStringLiteral("de-CH"), QStringLiteral("-n"), QStringLiteral("1")},
                          QStringLiteral("file"))
            << QStringLiteral("file name\tDateiname\n");
        // Ranges are start and length in the source text: in «nom de fichier», «fichier» starts at
        // 7 and has 7 letters. The term in capitals shows that case is ignored.
        QTest::newRow("json, any variant")
            << lookupArgs({QStringLiteral("-m"), QStringLiteral("6"), QStringLiteral("-s"), QStringLiteral("fr"),
                           QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("-n"), QStringLiteral("1")},
                          QStringLiteral("FICHIER"))
            << QStringLiteral(R"({"source":"nom de fichier","target":"Dateiname","sourceRanges":[[7,7]],"targetRanges":[]})" "\n");
        // The words are found in either order and reported by position: «open» at 0 and «file» at
        // 5, with 4 letters each, though the term names «file» first.
        QTest::newRow("json, relevance ordering and word ranges")
            << lookupArgs({QStringLiteral("-m"), QStringLiteral("9"), QStringLiteral("--format"), QStringLiteral("json"),
                           QStringLiteral("-n"), QStringLiteral("1")},
                          QStringLiteral("file open"))
            << QStringLiteral(R"({"source":"open file","target":"Datei öffnen","sourceRanges":[[0,4],[5,4]],"targetRanges":[]})" "\n");
        // No file is named, so the files come from the Demo group in the factory settings. The
        // results show that the two words may stand apart, and that inline markup is printed as it
        // stands in the text.
        QTest::newRow("saved group")
            << QStringList{QStringLiteral("lookup"), QStringLiteral("--group"), QStringLiteral("Demo"), QStringLiteral("-m"),
                           QStringLiteral("12"), QStringLiteral("open file")}
            << QStringLiteral("open file\tDatei öffnen\n"
                              "If the program closes unexpectedly while you are working, it will offer to restore the last "
                              "automatically saved version of each open file the next time you start it.\t"
                              "Wird das Programm während der Arbeit unerwartet beendet, bietet es beim nächsten Start an, "
                              "die zuletzt automatisch gespeicherte Version jeder geöffneten Datei wiederherzustellen.\n"
                              // «File» after inline markup is a word too
                              "Open the <bpt i=\"1\"><b></bpt>File<ept i=\"1\"></b></ept> menu and choose <bpt i=\"2\"><b></bpt>Export<ept i=\"2\"></b></ept>.\t"
                              "Öffnen Sie das Menü <bpt i=\"1\"><b></bpt>Datei<ept i=\"1\"></b></ept> und wählen Sie <bpt i=\"2\"><b></bpt>Exportieren<ept i=\"2\"></b></ept>.\n");
    }

    void lookupPrintsResultsInOrder()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        const Result r = run(args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
    }

    // The settings column becomes the user file of the row. Expected texts come from the one unit
    // of writeEscapeMemory(), so the output tells which languages were chosen.
    void lookupEscapesTextsAndChoosesDefaultLanguages_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        // The doubled backslashes are C++ escapes: the output holds a backslash and a letter for
        // the tab, line feed and carriage return, and two backslashes for one. A result thus stays
        // on one line with a single real tab between source and target.
        const QString escaped = QStringLiteral("one\\ttwo\\nthree\\rfour\\\\five");
        // The code is given as en-us while the file has en-US: the case does not matter.
        QTest::newRow("given languages, escaped")
            << QByteArray("{}") << QStringList{QStringLiteral("-s"), QStringLiteral("en-us"), QStringLiteral("-t"), QStringLiteral("fr")}
            << escaped + QStringLiteral("\tun\n");
        // In display order en-GB comes before en-US, so «gb one» is the source. The target falls
        // to the next language that is not the source, the en-US text.
        QTest::newRow("prefix takes the first by display name; no match takes the first that is not the source")
            << QByteArray("{}") << QStringList{} << QStringLiteral("gb one\t") + escaped + QStringLiteral("\n");
        // The target «en-u» is a prefix of en-US but not of en-GB, so it passes over the variant
        // that the shorter «en» would take first.
        QTest::newRow("preferences from the settings")
            << QByteArray(R"({"defaultSourceLanguage": "fr", "defaultTargetLanguage": "en-u"})") << QStringList{}
            << QStringLiteral("un\t") + escaped + QStringLiteral("\n");
        // With the switch off the preference for fr is ignored, and the first two languages in
        // display order are used.
        QTest::newRow("preferences off")
            << QByteArray(R"({"attemptToSetSourceAndTargetLanguages": false, "defaultSourceLanguage": "fr"})") << QStringList{}
            << QStringLiteral("gb one\t") + escaped + QStringLiteral("\n");
    }

    void lookupEscapesTextsAndChoosesDefaultLanguages()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        // The user file has to be there before run(), as the program chooses the languages in its
        // own process.
        writeUserSettings(settings);
        const QString memory = writeEscapeMemory();
        // An empty path would reach the program as an argument and fail with a message that hides
        // the real cause.
        QVERIFY(!memory.isEmpty());
        // The term «n» occurs in the text of each variant, so the unit is found whichever
        // languages are chosen and a difference in the output comes from that choice.
        const Result r = run(QStringList{QStringLiteral("lookup"), QStringLiteral("-m"), QStringLiteral("6")} + options
                             + QStringList{QStringLiteral("n"), memory});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
    }

    void lookupRepeatReportsOnStderrOnly()
    {
        const Result once = run(lookupArgs({QStringLiteral("-m"), QStringLiteral("11")}, QStringLiteral("fichier ouvrir")));
        // The same look-up as before with --repeat added. Timings go to standard error, so that
        // the results on standard output can be compared or piped as usual.
        const Result repeated = run(lookupArgs({QStringLiteral("-m"), QStringLiteral("11"), QStringLiteral("--repeat"), QStringLiteral("3")},
                                               QStringLiteral("fichier ouvrir")));
        QCOMPARE(repeated.exitCode, 0);
        QCOMPARE(repeated.out, once.out);
        QVERIFY2(repeated.err.contains(QStringLiteral("3 more: median ")), qPrintable(repeated.err));
        // Without the option no timing is printed, which shows that the line above comes from the
        // option.
        QVERIFY(!once.err.contains(QStringLiteral("median")));
    }

    // A broken file of several: the files before it and its units before the break are looked
    // up, the files after it are not read, and the error says all of that.
    void lookupLooksUpWhatWasReadOfABrokenGroup()
    {
        // Writes the start of a memory and the given units; the caller adds the closing tags, or
        // leaves them out to get a broken file. The file is closed when the lambda returns, before
        // the command reads it.
        const auto memory = [this](const QString &name, const QByteArray &units) {
            const QString path = m_home.filePath(name);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(R"(<?xml version="1.0"?><tmx version="1.4"><header srclang="en"/><body>)" + units);
            return path;
        };
        const QByteArray unit = R"(<tu><tuv xml:lang="en"><seg>%1 file</seg></tuv><tuv xml:lang="de"><seg>Datei</seg></tuv></tu>)";
        // replace() changes the array it is called on, so each file works on its own copy of the
        // template.
        const QString first = memory(QStringLiteral("first.tmx"), QByteArray(unit).replace("%1", "first") + "</body></tmx>");
        // One complete unit, «kept file», then a second that breaks inside its segment. Its text
        // «cut file» would match the term too, so its absence from the output shows that half a
        // unit is not looked up.
        const QString broken = memory(QStringLiteral("broken.tmx"), QByteArray(unit).replace("%1", "kept")
                                                                          + R"(<tu><tuv xml:lang="en"><seg>cut file</tuv>)");
        const QString after = memory(QStringLiteral("after.tmx"), QByteArray(unit).replace("%1", "after") + "</body></tmx>");
        const Result r = run({QStringLiteral("lookup"), QStringLiteral("file"), first, broken, after});
        // Results are printed, yet the exit code reports that the input was incomplete.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QStringLiteral("first file\tDatei\nkept file\tDatei\n"));
        QVERIFY2(r.err.contains(broken + QStringLiteral(":1:")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("1 unit of it was read")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("not read: ") + after), qPrintable(r.err));
        // The place of the break, the number of units read and the files passed over share a
        // single line.
        QCOMPARE(r.err.count(u'\n'), 1);
    }

    void convertOntoAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        const QString small = writeEscapeMemory(); // a few hundred bytes: all of it in one write
        QTest::newRow("small TMX") << small << QStringLiteral("old.tmx");
        // A larger output can fail while it is being written, whereas a small one may fail only
        // when buffers are flushed at the end. Both ways have to be noticed.
        QTest::newRow("TMX of many writes") << QStringLiteral(TARVEL_DEMO_TMX) << QStringLiteral("old.tmx");
        QTest::newRow("text") << small << QStringLiteral("old.txt");
        // Input and output are the same file here, so losing the old file would lose the units
        // themselves.
        QTest::newRow("onto its input") << QStringLiteral(TARVEL_DEMO_TMX) << QStringLiteral("in.tmx");
    }

    // A real full file system: a small one mounted in a namespace of the test's own.
    void convertOntoAFullDiskKeepsTheOldFile()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QProcess p;
        // With -r the test's user becomes root inside a user namespace, and -m gives it private
        // mounts, so a file system can be mounted without real privileges and goes away with the
        // process.
        p.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral(FULL_DISK_SCRIPT),
                                            QStringLiteral(TARVEL_CLI_BINARY), input, output});
        QVERIFY(p.waitForFinished(20000));
        // The program's failure is the first line of output, not the script's exit code. A
        // non-zero code here therefore means the setup did not work, as on systems that forbid
        // such namespaces, and the row is skipped instead of failing.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small file system here (unshare -rm): ")
                             + QString::fromUtf8(p.readAllStandardError())));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // value() gives an empty string for a line that is not there, so short output fails the
        // comparison and does not stop the test program.
        QCOMPARE(lines.value(0), QStringLiteral("exit 1"));
        QCOMPARE(lines.value(1), QStringLiteral("kept"));
        // The system's own reason has to reach the user, in one line and without a second report.
        QVERIFY2(err.contains(QStringLiteral("No space left on device")), qPrintable(err));
        QCOMPARE(err.count(u'\n'), 1);
        QStringList left = lines.mid(2); // no temporary file stays behind
        QStringList expected{QStringLiteral("before"), QStringLiteral("fill"), QStringLiteral("in.tmx"), output};
        // When the output is in.tmx the list above names it twice, while the directory holds it
        // once. Sorting both lists makes the order of the listing irrelevant.
        expected.removeDuplicates();
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    void convertInPlaceKeepsTheUnits()
    {
        const QString path = m_home.filePath(QStringLiteral("in place.tmx"));
        QFile::remove(path);
        // The work is done on a copy, so the shipped memory stays as it is. QFile::copy() refuses
        // an existing target, hence the removal before it; the link below needs the same.
        QVERIFY(QFile::copy(QStringLiteral(TARVEL_DEMO_TMX), path));
        const QString link = m_home.filePath(QStringLiteral("link.tmx"));
        QFile::remove(link);
        QVERIFY(QFile::link(path, link));
        // The input has to be read completely before it is replaced. The second run goes through
        // the link, where replacing the path itself would put a regular file in the link's place.
        QCOMPARE(run({QStringLiteral("convert"), path, QStringLiteral("-o"), path}).exitCode, 0);
        QCOMPARE(run({QStringLiteral("convert"), link, QStringLiteral("-o"), link}).exitCode, 0);
        QVERIFY(QFileInfo(link).isSymLink()); // the file it points at was written
        const Result before = run({QStringLiteral("stats"), QStringLiteral(TARVEL_DEMO_TMX)});
        const Result after = run({QStringLiteral("stats"), link});
        // Each line starts with the path, which differs between the two runs; what follows the
        // first colon is the counts, and these must be equal.
        QCOMPARE(after.out.section(u':', 1), before.out.section(u':', 1));
    }

    void convertFileWithoutHeaderOrUnits()
    {
        const QString path = m_home.filePath(QStringLiteral("bare.tmx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // No XML declaration, no header and an empty body: the smallest document tried here, and
        // it is accepted.
        f.write(R"(<tmx version="1.4"><body/></tmx>)");
        f.close();
        const QString out = m_home.filePath(QStringLiteral("bare-out.tmx"));
        const Result r = run({QStringLiteral("convert"), path, QStringLiteral("-o"), out});
        QCOMPARE(r.exitCode, 0);
        // Reading the output back shows that a file written without units is itself a memory that
        // can be read.
        const Result stats = run({QStringLiteral("stats"), out});
        QCOMPARE(stats.exitCode, 0);
        QVERIFY2(stats.out.contains(QStringLiteral(": 0 units")), qPrintable(stats.out));
    }

    void errorsExitNonZeroWithAMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Without arguments the list of commands is printed, but on standard error and with exit
        // code 1.
        QTest::newRow("no command") << QStringList{} << QStringLiteral("Commands:");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << QStringLiteral("unknown command frobnicate");
        QTest::newRow("unknown setting") << QStringList{QStringLiteral("settings"), QStringLiteral("noSuchKey")}
                                         << QStringLiteral("no setting named noSuchKey");
        QTest::newRow("stats without files") << QStringList{QStringLiteral("stats")} << QStringLiteral("name at least one TMX file");
        // The expected text stops at the colon, since the reason after it comes from the system
        // and its wording may vary.
        QTest::newRow("missing file") << QStringList{QStringLiteral("stats"), QStringLiteral("/nonexistent/x.tmx")}
                                      << QStringLiteral("cannot open /nonexistent/x.tmx: ");
        QTest::newRow("merge without -o") << QStringList{QStringLiteral("merge"), QStringLiteral(TARVEL_DEMO_TMX)}
                                          << QStringLiteral("give TMX files and -o OUT.tmx");
        QTest::newRow("convert to unknown kind") << QStringList{QStringLiteral("convert"), QStringLiteral(TARVEL_DEMO_TMX), QStringLiteral("-o"), QStringLiteral("x.pdf")}
                                                 << QStringLiteral("-o OUT.tmx or -o OUT.txt");
        // 14 is the first value past the last mode, 13, so an upper bound that is off by one shows
        // here.
        QTest::newRow("lookup: unknown mode") << lookupArgs({QStringLiteral("-m"), QStringLiteral("14")}, QStringLiteral("file"))
                                              << QStringLiteral("unknown search mode 14; MODE is 0 to 13");
        QTest::newRow("lookup: mode not a number") << lookupArgs({QStringLiteral("-m"), QStringLiteral("x")}, QStringLiteral("file"))
                                                   << QStringLiteral("unknown search mode x");
        QTest::newRow("lookup: unknown format") << lookupArgs({QStringLiteral("--format"), QStringLiteral("xml")}, QStringLiteral("file"))
                                                << QStringLiteral("unknown format xml");
        QTest::newRow("lookup: missing term") << QStringList{QStringLiteral("lookup")} << QStringLiteral("name the term to look up");
        // A single space counts as no term, although an argument is there and a file follows it.
        QTest::newRow("lookup: blank term") << QStringList{QStringLiteral("lookup"), QStringLiteral(" "), QStringLiteral(TARVEL_DEMO_TMX)}
                                            << QStringLiteral("name the term to look up");
        // The first argument is the term, so «file» leaves no files to search.
        QTest::newRow("lookup: no files") << QStringList{QStringLiteral("lookup"), QStringLiteral("file")}
                                          << QStringLiteral("name at least one TMX file or --group NAME");
        // One readable file does not make up for the missing one: the command still ends with 1.
        QTest::newRow("lookup: missing file") << QStringList{QStringLiteral("lookup"), QStringLiteral("file"), QStringLiteral(TARVEL_DEMO_TMX),
                                                             QStringLiteral("/nonexistent/x.tmx")}
                                              << QStringLiteral("lookup: cannot open /nonexistent/x.tmx: ");
        QTest::newRow("lookup: unknown group") << QStringList{QStringLiteral("lookup"), QStringLiteral("--group"), QStringLiteral("Nope"), QStringLiteral("file")}
                                               << QStringLiteral("no file group named \"Nope\"");
        // With --group the first argument is still the term and the one after it is a FILE, which
        // makes two sources of files at once.
        QTest::newRow("lookup: group and files") << QStringList{QStringLiteral("lookup"), QStringLiteral("--group"), QStringLiteral("Demo"),
                                                                QStringLiteral("file"), QStringLiteral(TARVEL_DEMO_TMX)}
                                                 << QStringLiteral("FILE arguments or --group, not both");
    }

    void errorsExitNonZeroWithAMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = run(args);
        // One exit code serves for wrong usage and for unreadable input, so the message is what
        // tells the cases apart. It is matched in part, which leaves room for the program name
        // before it and details after it.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

TARVEL_TEST_CLASS(tst_TarvelCli)

#include "tst_TarvelCli.moc"
