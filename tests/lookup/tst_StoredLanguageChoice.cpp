/*
 * Checks that a language pair saved at exit comes back at the next start as positions in the list
 * then shown. One test stores a pair with its group, syncs the settings to disk, opens the file
 * again and lets the choice be resolved against a list that may have changed. The other stores
 * twice into one Settings and reads the written positions, the presence of the saved choice and
 * the resolved pair from that same object.
 */
#include <TestRunner.h>

#include <lookup/StoredLanguageChoice.h>

#include <foundation/Settings.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Both fields of an entry get the code, so a test can find an entry again with indexOf on a
// LanguageEntry built from the code alone.
QList<LanguageEntry> languages(const QStringList &codes)
{
    QList<LanguageEntry> list;
    for (const QString &code : codes)
        list.append({code, code});
    return list;
}

const QString kSelectionKey = QStringLiteral("lastLanguageSelection");
} // namespace

/*
 * Each case starts from settings of its own, in a file that a second Settings reads as the
 * next run does. No factory values: the default choice is the first entry and another.
 */
class tst_StoredLanguageChoice : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;

    QString settingsFile() const { return m_dir->filePath(QStringLiteral("settings.json")); }

    // The settings as the next run reads them.
    std::unique_ptr<Settings> restarted()
    {
        // The second Settings sees only what has reached the file, so a failed sync yields null,
        // and the caller must check for it before use.
        if (!m_settings->sync())
            return nullptr;
        return std::make_unique<Settings>(settingsFile());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_settings = std::make_unique<Settings>(settingsFile());
    }

    void cleanup()
    {
        // The settings go first because their file lies in the directory, which QTemporaryDir
        // deletes when destroyed.
        m_settings.reset();
        m_dir.reset();
    }

    void theChoiceComesBackForItsGroup_data()
    {
        QTest::addColumn<QStringList>("listAtExit");
        QTest::addColumn<int>("groupAtExit");
        QTest::addColumn<QStringList>("listAtLoad");
        QTest::addColumn<int>("groupAtLoad"); // -1: no saved group
        // Expected positions count in listAtLoad, not in the list the choice was stored with.
        QTest::addColumn<qsizetype>("source");
        QTest::addColumn<qsizetype>("target");

        const QStringList three{QStringLiteral("DE-DE"), QStringLiteral("EN-GB"), QStringLiteral("FR-FR")};
        // Picked at exit: FR-FR to DE-DE; the default would be the first entry and the second.
        QTest::newRow("same group, same list") << three << 1 << three << 1 << qsizetype(2) << qsizetype(0);
        // DE-DE moves from 0 to 1 while FR-FR stays at 2. Reusing the stored positions 2 and 0
        // would pick CS as the target.
        QTest::newRow("same group, languages moved")
            << three << 1 << QStringList{QStringLiteral("CS"), QStringLiteral("DE-DE"), QStringLiteral("FR-FR")} << 1
            << qsizetype(2) << qsizetype(1);
        // One missing language discards the whole pair: FR-FR is still there at 1, yet the default
        // 0 and 1 is expected.
        QTest::newRow("same group, a language gone")
            << three << 1 << QStringList{QStringLiteral("EN-GB"), QStringLiteral("FR-FR")} << 1 << qsizetype(0) << qsizetype(1);
        QTest::newRow("another group") << three << 1 << three << 0 << qsizetype(0) << qsizetype(1);
        QTest::newRow("no saved group at load") << three << 1 << three << -1 << qsizetype(0) << qsizetype(1);
        // Two absent groups do not count as the same group, so the default applies.
        QTest::newRow("no saved group at exit") << three << -1 << three << -1 << qsizetype(0) << qsizetype(1);
        // With no entries there is no default either, hence -1 on both sides.
        QTest::newRow("an empty list") << three << 1 << QStringList{} << 1 << qsizetype(-1) << qsizetype(-1);
    }

    void theChoiceComesBackForItsGroup()
    {
        QFETCH(QStringList, listAtExit);
        QFETCH(int, groupAtExit);
        QFETCH(QStringList, listAtLoad);
        QFETCH(int, groupAtLoad);
        // Only negative numbers mean no group; 0 is a real one.
        const auto group = [](int position) { return position < 0 ? std::nullopt : std::optional<int>(position); };
        StoredLanguageChoice::store(*m_settings, languages(listAtExit),
                                    {group(groupAtExit), QStringLiteral("FR-FR"), QStringLiteral("DE-DE")});
        const std::unique_ptr<Settings> next = restarted();
        QVERIFY(next);
        const DefaultLanguages::SourceAndTarget chosen =
            StoredLanguageChoice::choose(languages(listAtLoad), *next, group(groupAtLoad));
        QTEST(chosen.source, "source");
        QTEST(chosen.target, "target");
    }

    // The positions are written as before, -1 for a list without a selection; a selection
    // that cannot come back leaves no choice behind, so an older one cannot come back either.
    void storesThePositionsAndTheCodes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("sourceIndex");
        QTest::addColumn<qint64>("targetIndex");
        QTest::addColumn<bool>("kept");

        QTest::newRow("both selected") << "FR-FR" << "DE-DE" << qint64(2) << qint64(0) << true;
        QTest::newRow("the same language on both sides") << "EN-GB" << "EN-GB" << qint64(1) << qint64(1) << true;
        // The source position 2 is still written although the pair as a whole is not kept.
        QTest::newRow("no target") << "FR-FR" << "" << qint64(2) << qint64(-1) << false;
        QTest::newRow("nothing selected") << "" << "" << qint64(-1) << qint64(-1) << false;
    }

    void storesThePositionsAndTheCodes()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        const QList<LanguageEntry> list = languages({QStringLiteral("DE-DE"), QStringLiteral("EN-GB"), QStringLiteral("FR-FR")});
        // An older, complete choice goes in first, so the rows that are not kept show that the
        // second store removes it.
        StoredLanguageChoice::store(*m_settings, list, {0, QStringLiteral("DE-DE"), QStringLiteral("EN-GB")});
        StoredLanguageChoice::store(*m_settings, list, {0, source, target});
        QTEST(m_settings->integerValue(QStringLiteral("sourceLangSelectionIndex")), "sourceIndex");
        QTEST(m_settings->integerValue(QStringLiteral("targetLangSelectionIndex")), "targetIndex");
        QFETCH(bool, kept);
        // For the rows not kept, this check tells a removed choice from a surviving one: the older
        // pair sits at 0 and 1, just like the default.
        QCOMPARE(m_settings->isSetByUser(kSelectionKey), kept);
        const DefaultLanguages::SourceAndTarget chosen = StoredLanguageChoice::choose(list, *m_settings, 0);
        QCOMPARE(chosen.source, kept ? list.indexOf(LanguageEntry{source, source}) : 0);
        QCOMPARE(chosen.target, kept ? list.indexOf(LanguageEntry{target, target}) : 1);
    }
};

TARVEL_TEST_CLASS(tst_StoredLanguageChoice)

#include "tst_StoredLanguageChoice.moc"
