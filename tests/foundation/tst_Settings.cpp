/*
 * Exercises a settings store with two layers: values set by the user, saved in a JSON file, cover
 * factory values that are loaded from another JSON file or registered in code. The tests follow a
 * value through set, read, reset, save and reload, and check the warnings and errors given for
 * misspelt keys and for files that are missing, broken or blocked. All tests share one temporary
 * folder, and init() removes the user file before each of them, so other leftovers stay for later
 * tests to meet.
 */
#include <TestRunner.h>

#include <foundation/Settings.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_Settings : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_file;

    // Does not create parent folders, so a caller writing below a new folder makes it first. A
    // failing QVERIFY returns from this helper only; the calling test is marked as failed but goes
    // on.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    // Runs before every test and every data row. It does not create the Tarvel folder, so saving
    // has to do that when the folder is absent.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Tarvel/Tarvel.json"));
        QFile::remove(m_file);
    }

    void userValuesOverFactoryValues()
    {
        const QString factory = m_dir.filePath(QStringLiteral("defaultPrefs.json"));
        writeFile(factory, R"({"searchWhileTyping": true, "minimumRelevanceWordSize": 3,
                               "hotKey": {"@data": "AAEC"}, "groups": [{"name": "Demo"}]})");
        Settings s(m_file);
        QVERIFY(s.loadFactoryValues(factory));

        QCOMPARE(s.boolValue(QStringLiteral("searchWhileTyping")), true);
        QCOMPARE(s.integerValue(QStringLiteral("minimumRelevanceWordSize")), 3);
        // "AAEC" is base64 for the bytes 0, 1, 2. The length is passed because the literal starts
        // with a zero byte, where a constructor without a length would stop and give an empty
        // array.
        QCOMPARE(s.dataValue(QStringLiteral("hotKey")), QByteArray("\x00\x01\x02", 3));
        QCOMPARE(s.listValue(QStringLiteral("groups")).first().toMap().value(QStringLiteral("name")), QStringLiteral("Demo"));
        QVERIFY(!s.isSetByUser(QStringLiteral("searchWhileTyping")));

        s.setValue(QStringLiteral("searchWhileTyping"), false);
        QCOMPARE(s.boolValue(QStringLiteral("searchWhileTyping")), false);
        QVERIFY(s.isSetByUser(QStringLiteral("searchWhileTyping")));
        // Reset uncovers the factory value instead of storing a copy of it, so the read below
        // gives true again after the user's false.
        s.resetToFactoryValue(QStringLiteral("searchWhileTyping"));
        QCOMPARE(s.boolValue(QStringLiteral("searchWhileTyping")), true);

        // A key no layer has reads as false, 0 or empty.
        QCOMPARE(s.boolValue(QStringLiteral("neverSet")), false);
        QCOMPARE(s.integerValue(QStringLiteral("neverSet")), 0);
        QVERIFY(s.stringValue(QStringLiteral("neverSet")).isEmpty());
        QVERIFY(s.keys().contains(QStringLiteral("hotKey")));
    }

    // With the factory file in, a key it lacks is a misspelt key: told once, at its first read,
    // whichever layer it is read from. Before the file, as values registered one by one in
    // tests, nothing is told.
    void keyWithoutFactoryValueIsToldOnce()
    {
        const QString factory = m_dir.filePath(QStringLiteral("defaultPrefs.json"));
        writeFile(factory, R"({"searchWhileTyping": true, "creationid": ""})");
        const QRegularExpression told(QStringLiteral("has no factory value"));
        Settings s(m_file);
        s.registerFactoryValues({{QStringLiteral("tmxFontSize"), 13}});
        // From here on a matching warning fails the test unless an ignoreMessage below has
        // announced it. Each announcement covers one message and must be met, which together
        // proves "exactly once".
        QTest::failOnWarning(told);
        // Silent, as no factory file is loaded yet. This read must not use up the one warning
        // either: the same key is still told about after the load.
        QCOMPARE(s.boolValue(QStringLiteral("serchWhileTyping")), false);
        QVERIFY(s.loadFactoryValues(factory));
        QCOMPARE(s.boolValue(QStringLiteral("searchWhileTyping")), true);
        QCOMPARE(s.stringValue(QStringLiteral("creationid")), QString());
        // A value registered before the load stays known after it, although the file lacks the
        // key, so this read gives no warning.
        QCOMPARE(s.integerValue(QStringLiteral("tmxFontSize")), 13);

        QTest::ignoreMessage(QtWarningMsg, "setting \"serchWhileTyping\" is read but has no factory value");
        QCOMPARE(s.boolValue(QStringLiteral("serchWhileTyping")), false);
        QCOMPARE(s.boolValue(QStringLiteral("serchWhileTyping")), false);
        s.setValue(QStringLiteral("serchWhileTyping"), true);
        // Setting the misspelt key gives it a user value but no second warning.
        QCOMPARE(s.boolValue(QStringLiteral("serchWhileTyping")), true);

        QTest::ignoreMessage(QtWarningMsg, "setting \"selectFirstHit\" is read but has no factory value");
        s.setValue(QStringLiteral("selectFirstHit"), true);
        QCOMPARE(s.value(QStringLiteral("selectFirstHit")), QVariant(true));
        QVERIFY(s.isSetByUser(QStringLiteral("selectFirstHit"))); // asking is no read
        QVERIFY(!s.factoryValue(QStringLiteral("selectFirstHit")).isValid());
    }

    void missingOrBrokenFactoryFileGivesEmptyLayer_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not JSON") << QByteArray("searchWhileTyping = true") << true;
        // Valid JSON, yet an array at the top level cannot map keys to values, so it is refused
        // like unparsable text.
        QTest::newRow("not an object") << QByteArray("[true]") << true;
    }

    void missingOrBrokenFactoryFileGivesEmptyLayer()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        const QString factory = m_dir.filePath(QStringLiteral("broken.json"));
        // The rows share this path and init() leaves it alone, so a file from another row has to
        // go before the "missing" case can mean anything.
        QFile::remove(factory);
        if (exists)
            writeFile(factory, contents);
        Settings s(m_file);
        QString error;
        QVERIFY(!s.loadFactoryValues(factory, &error));
        QVERIFY2(error.contains(factory), qPrintable(error));
        QCOMPARE(s.boolValue(QStringLiteral("searchWhileTyping")), false);
        QVERIFY(s.keys().isEmpty());
    }

    void valuesKeepTheirTypeInTheFile_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bool") << QVariant(true);
        // 1 << 40 is 1099511627776, too large for 32 bits, so a store that narrows integers to int
        // would fail this row.
        QTest::newRow("integer") << QVariant(qint64(1) << 40);
        QTest::newRow("double") << QVariant(13.5);
        QTest::newRow("string") << QVariant(QStringLiteral("Übersetzung «naïve»"));
        // Five bytes with a zero in the middle: neither valid UTF-8 nor a C string, so the value
        // survives only if it is stored as bytes.
        QTest::newRow("data") << QVariant(QByteArray("\xff\x00hot", 5));
        QTest::newRow("empty list") << QVariant(QVariantList{});
        // Must come back as a list of one, not as the bare string.
        QTest::newRow("one-element list") << QVariant(QVariantList{QStringLiteral("only")});
        QTest::newRow("list of maps") << QVariant(QVariantList{
            QVariantMap{{QStringLiteral("name"), QStringLiteral("Legal")},
                        {QStringLiteral("tmxFiles"), QVariantList{QVariantMap{{QStringLiteral("path"), QStringLiteral("/a b.tmx")}}}}}});
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("x"), qint64(1)}, {QStringLiteral("y"), false}});
    }

    void valuesKeepTheirTypeInTheFile()
    {
        QFETCH(QVariant, value);
        {
            // The inner scope ends this object before the next one opens the file, so what is read
            // below can only have come from disk.
            Settings s(m_file);
            s.setValue(QStringLiteral("key"), value);
            QVERIFY(s.sync());
        }
        Settings again(m_file);
        QCOMPARE(again.value(QStringLiteral("key")), value);
        // QVariant compares numbers and bools by value, so true would equal 1 in the check above.
        // This one catches a bool that came back as a number, or the reverse.
        QCOMPARE(again.value(QStringLiteral("key")).metaType().id() == QMetaType::Bool, value.metaType().id() == QMetaType::Bool);
    }

    // What the file holds, as another program (or the next start) reads it.
    void fileIsPlainJson()
    {
        {
            Settings s(m_file);
            s.setValue(QStringLiteral("flag"), true);
            s.setValue(QStringLiteral("size"), 13);
            s.setValue(QStringLiteral("hotKey"), QByteArray("\x01\x02", 2));
            s.setValue(QStringLiteral("groups"), QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Legal")}}});
            s.setValue(QStringLiteral("none"), QVariantList{});
            QVERIFY(s.sync());
        }
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(f.readAll()).object();
        QVERIFY(json.value(QStringLiteral("flag")).isBool());
        QCOMPARE(json.value(QStringLiteral("size")).toInt(), 13);
        // JSON has no type for bytes, so they are wrapped in an object with an "@data" key that
        // holds base64: 0x01 0x02 becomes "AQI=".
        QCOMPARE(json.value(QStringLiteral("hotKey")).toObject().value(QStringLiteral("@data")).toString(), QStringLiteral("AQI="));
        QCOMPARE(json.value(QStringLiteral("groups")).toArray().first().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Legal"));
        QVERIFY(json.value(QStringLiteral("none")).isArray());
    }

    void everySetIsAnnounced()
    {
        Settings s(m_file);
        s.registerFactoryValues({{QStringLiteral("tmxFontSize"), 13}});
        QSignalSpy spy(&s, &Settings::valueChanged);
        QList<QVariant> observed;
        QObject context;
        s.observe(QStringLiteral("tmxFontSize"), &context, [&](const QVariant &v) { observed << v; });

        s.setValue(QStringLiteral("tmxFontSize"), 15);
        s.setValue(QStringLiteral("tmxFontSize"), 15);
        s.setValue(QStringLiteral("other"), 1);
        s.resetToFactoryValue(QStringLiteral("tmxFontSize"));
        // Four announcements: 15 twice, as setting an equal value still counts, then "other", then
        // the reset. The observer of tmxFontSize misses "other" and gets the factory value 13 on
        // the reset.
        QCOMPARE(spy.count(), 4);
        QCOMPARE(observed, (QList<QVariant>{15, 15, 13}));
    }

    void unreadableUserFileIsKeptAside()
    {
        // Nothing has been saved at this point, so the folder may be absent, and writeFile() would
        // then fail to open the file.
        QDir().mkpath(QFileInfo(m_file).path());
        writeFile(m_file, "{ this is not json");
        {
            Settings s(m_file);
            QCOMPARE(s.boolValue(QStringLiteral("anything")), false);
            s.setValue(QStringLiteral("fresh"), true);
            QVERIFY(s.sync());
        }
        const QStringList aside = QDir(QFileInfo(m_file).path()).entryList({QStringLiteral("Tarvel.json.unreadable-*")});
        // Exactly one copy is expected in a folder that all tests share and init() does not clear
        // of such copies. An earlier test that leaves an unreadable user file behind would upset
        // this count.
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(m_file).path() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{ this is not json"));
        QCOMPARE(Settings(m_file).boolValue(QStringLiteral("fresh")), true);
    }

    // A folder where the file should be: said at once, the factory values read, the folder
    // left as it is.
    void folderInPlaceOfTheFileIsReported()
    {
        // Makes a folder at the path of the file itself. It stays there afterwards, since
        // QFile::remove in init() does not delete folders, so tests that need m_file as a file
        // have to come before this one.
        QVERIFY(QDir().mkpath(m_file));
        // Announced before the constructor, so that a warning given while the object opens its
        // file is already expected. If the message never comes, the test fails.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^settings file .*/Tarvel\\.json is a folder, not a file: "
                                                               "the factory settings are used, and changes will not be saved$")));
        Settings s(m_file);
        s.registerFactoryValues({{QStringLiteral("k"), 7}});
        QCOMPARE(s.integerValue(QStringLiteral("k")), 7);
        s.setValue(QStringLiteral("k"), 3);
        // The new value can be set in memory, but saving has to report failure and must not
        // replace the folder or put anything into it.
        QVERIFY(!s.sync());
        QVERIFY(QFileInfo(m_file).isDir());
        QVERIFY(QDir(m_file).isEmpty());
    }

    void unwritableFileIsReported()
    {
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        // A regular file in the place of the parent folder makes saving impossible without relying
        // on permissions, which would not stop a privileged user.
        writeFile(blocked, "a file where the folder should be");
        Settings s(blocked + QStringLiteral("/Tarvel.json"));
        s.setValue(QStringLiteral("k"), 1);
        QString error;
        QVERIFY(!s.sync(&error));
        // The message has to name the file, so that whoever reads it knows which path could not be
        // written.
        QVERIFY2(error.contains(QStringLiteral("Tarvel.json")), qPrintable(error));
    }
};

TARVEL_TEST_CLASS(tst_Settings)

#include "tst_Settings.moc"
