/*
 * Tests how a source and a target language are picked from a list by the user's preferences. Each
 * row gives language codes, two preferred codes and the expected positions; the test writes the
 * preferences into the shared settings, calls DefaultLanguages::choose and puts the settings back
 * before checking the result.
 */
#include <TestRunner.h>

#include <lookup/DefaultLanguages.h>

#include <foundation/Settings.h>

#include <QTest>

class tst_DefaultLanguages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A side that no entry matches never takes the other side's language while another exists.
    void sourceAndTargetDiffer_data()
    {
        QTest::addColumn<QStringList>("codes"); // in display-name order
        QTest::addColumn<QString>("sourcePreference");
        QTest::addColumn<QString>("targetPreference");
        QTest::addColumn<bool>("preferencesOn");
        // Positions in `codes`, with -1 when there is nothing to choose.
        QTest::addColumn<qsizetype>("source");
        QTest::addColumn<qsizetype>("target");
        const QStringList enJa{QStringLiteral("EN"), QStringLiteral("JA")};
        QTest::newRow("both match") << enJa << "en" << "ja" << true << qsizetype(0) << qsizetype(1);
        QTest::newRow("target missing") << enJa << "en" << "de" << true << qsizetype(0) << qsizetype(1);
        // JA at 1 is the source; nothing matches "de", so the target falls to the other entry, 0.
        QTest::newRow("target missing, source second") << enJa << "ja" << "de" << true << qsizetype(1) << qsizetype(0);
        // The target claims EN at 0, so the unmatched source has to move to 1 rather than take the
        // first entry.
        QTest::newRow("source missing") << enJa << "fr" << "en" << true << qsizetype(1) << qsizetype(0);
        QTest::newRow("neither matches") << enJa << "fr" << "de" << true << qsizetype(0) << qsizetype(1);
        // Followed, the preferences would give 1 and 0; switched off, the choice is simply the
        // first two entries.
        QTest::newRow("preferences off") << enJa << "ja" << "en" << false << qsizetype(0) << qsizetype(1);
        // "en" fits both EN-GB and EN-US, and the earlier one wins. The unmatched target takes the
        // next entry, although that is English too.
        QTest::newRow("prefix takes the first") << QStringList{"EN-GB", "EN-US", "RU"} << "en" << "de" << true << qsizetype(0) << qsizetype(1);
        // With a single entry both sides have to share it.
        QTest::newRow("one language") << QStringList{"EN"} << "en" << "de" << true << qsizetype(0) << qsizetype(0);
        QTest::newRow("no languages") << QStringList{} << "en" << "de" << true << qsizetype(-1) << qsizetype(-1);
    }

    void sourceAndTargetDiffer()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, sourcePreference);
        QFETCH(QString, targetPreference);
        QFETCH(bool, preferencesOn);
        QFETCH(qsizetype, source);
        QFETCH(qsizetype, target);
        QList<LanguageEntry> list;
        for (const QString &code : codes)
            list.append({code, code});
        Settings &settings = Settings::shared();
        settings.setValue(QStringLiteral("attemptToSetSourceAndTargetLanguages"), preferencesOn);
        settings.setValue(QStringLiteral("defaultSourceLanguage"), sourcePreference);
        settings.setValue(QStringLiteral("defaultTargetLanguage"), targetPreference);
        const DefaultLanguages::SourceAndTarget chosen = DefaultLanguages::choose(list, settings);
        // Reset before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the changed settings to later tests.
        for (const char *key : {"attemptToSetSourceAndTargetLanguages", "defaultSourceLanguage", "defaultTargetLanguage"})
            settings.resetToFactoryValue(QString::fromLatin1(key));
        QCOMPARE(chosen.source, source);
        QCOMPARE(chosen.target, target);
    }
};

TARVEL_TEST_CLASS(tst_DefaultLanguages)

#include "tst_DefaultLanguages.moc"
