/*
 * Tests the list of system languages and its filtered variant, which shows just the preferred
 * languages when the settings ask for it. A controller starts empty, is filled by awakeFromNib(),
 * and from then on the filtered one refills whenever one of its two settings changes. The tests
 * drive it by writing settings, then read names and selection back through the controller's
 * key-value access. Each test gets its own settings file in a temporary directory, while the
 * number of system languages is counted once and serves as the mark of an unfiltered list.
 */
#include <TestRunner.h>

#include <text/TMXFilteredSystemLanguageController.h>
#include <text/TMXSystemLanguageController.h>

#include <foundation/KeyValueAccess.h>
#include <foundation/Settings.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The list hands out untyped pointers, so the names are read by key path through the controller's
// own access object. They come back in list order, which lets tests check the sorting too.
QStringList shownNames(const ListController &controller)
{
    QStringList names;
    for (const void *object : controller.arrangedObjects())
        names.append(controller.access().valueForKeyPath(object, u"displayName").toString());
    return names;
}

QStringList selectedNames(const ListController &controller)
{
    QStringList names;
    for (const void *object : controller.selectedObjects())
        names.append(controller.access().valueForKeyPath(object, u"displayName").toString());
    return names;
}

// Builds the stored form of the preferred languages: one map per code, with the code under the key
// "xx".
QVariantList preferred(const QStringList &codes)
{
    QVariantList entries;
    for (const QString &code : codes)
        entries.append(QVariantMap{{QStringLiteral("xx"), code}});
    return entries;
}
} // namespace

class tst_TMXSystemLanguageController : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    qsizetype m_systemCount = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        TMXSystemLanguageController system;
        m_systemCount = system.systemLanguageSpecs().size();
        // The fallback tests compare list sizes with this count, so it must be far larger than any
        // filtered list for them to mean something.
        QVERIFY(m_systemCount > 100);
    }

    // Runs before each test function and each data row. The codes are stored as Swedish, then
    // English, the reverse of their display order, so a list that skipped sorting would be
    // noticed.
    void init()
    {
        m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("settings.json")));
        m_settings->setValue(QStringLiteral("usePreferredLanguages"), true);
        m_settings->setValue(QStringLiteral("preferredLanguages"), preferred({"sv", "en"}));
    }

    void cleanup()
    {
        // The settings object is destroyed before its file is removed, so it cannot write the file
        // again afterwards and pass values on to the next test.
        m_settings.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("settings.json")));
    }

    void codeArrayToSpecArray()
    {
        const QList<TMXLanguageSpec> specs = TMXSystemLanguageController::codeArrayToSpecArray({"EN", "en-gb", "sv", "qqq"});
        // The fields are display name, canonical code and upper-case code. An unknown code is
        // listed as well: "qqq" serves as its own name and gets the bracket added.
        const QList<TMXLanguageSpec> expected{
            {"English (EN)", "en", "EN"},
            {"English (EN-GB)", "en-GB", "EN-GB"},
            {"Swedish (SV)", "sv", "SV"},
            {"qqq (QQQ)", "qqq", "QQQ"},
        };
        QCOMPARE(specs, expected);
    }

    void systemListIsSortedByDisplayName()
    {
        TMXSystemLanguageController controller;
        QVERIFY(controller.arrangedObjects().isEmpty()); // filled when its window is loaded
        controller.awakeFromNib();
        const QStringList names = shownNames(controller);
        QCOMPARE(names.size(), m_systemCount);
        // The order is by plain code units, not by the rules of a locale. Equal neighbours are
        // allowed, since only a smaller name after a larger one breaks it.
        QVERIFY(std::is_sorted(names.begin(), names.end(),
                               [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; }));
        QVERIFY(names.contains(QStringLiteral("German (DE)")));
        QVERIFY(names.contains(QStringLiteral("Japanese (JA)")));
        for (const void *object : controller.arrangedObjects()) {
            const QString canonical = controller.access().valueForKeyPath(object, u"canonicalCode").toString();
            QCOMPARE(controller.access().valueForKeyPath(object, u"TMXCode").toString(), canonical.toUpper());
        }
    }

    void filteredListShowsPreferredLanguages()
    {
        TMXFilteredSystemLanguageController controller(*m_settings);
        controller.awakeFromNib();
        QCOMPARE(shownNames(controller), (QStringList{"English (EN)", "Swedish (SV)"}));
    }

    void filteredListFallsBackToEveryLanguage_data()
    {
        QTest::addColumn<bool>("use");
        QTest::addColumn<QVariantList>("entries");
        QTest::newRow("setting off") << false << preferred({"sv"});
        QTest::newRow("no entries") << true << QVariantList();
        // The entry holds "sv", but under another key, so no code is found and the list falls back
        // just as it does with no entries at all.
        QTest::newRow("entries without a code") << true << QVariantList{QVariantMap{{"yy", "sv"}}};
    }

    void filteredListFallsBackToEveryLanguage()
    {
        QFETCH(bool, use);
        QFETCH(QVariantList, entries);
        m_settings->setValue(QStringLiteral("usePreferredLanguages"), use);
        m_settings->setValue(QStringLiteral("preferredLanguages"), entries);
        TMXFilteredSystemLanguageController controller(*m_settings);
        controller.awakeFromNib();
        QCOMPARE(controller.arrangedObjects().size(), m_systemCount);
    }

    void filteredListFollowsTheSettings()
    {
        TMXFilteredSystemLanguageController controller(*m_settings);
        controller.awakeFromNib();
        // The spy is attached after the first fill, so it counts only the refills that the
        // settings cause.
        QSignalSpy refills(&controller, &ListController::arrangedObjectsChanged);
        // Row 1 is Swedish, as the list begins with English.
        controller.setSelectionIndexes({1});

        m_settings->setValue(QStringLiteral("usePreferredLanguages"), false);
        // The refill happens within setValue(): the count is right at once, without the event loop
        // running.
        QCOMPARE(refills.count(), 1);
        QCOMPARE(controller.arrangedObjects().size(), m_systemCount);
        // The chosen language stays chosen in the new list.
        QCOMPARE(controller.selectedObjects().size(), 1);
        QCOMPARE(controller.access().valueForKeyPath(controller.selectedObjects().first(), u"displayName"),
                 QVariant(QStringLiteral("Swedish (SV)")));

        m_settings->setValue(QStringLiteral("usePreferredLanguages"), true);
        QCOMPARE(shownNames(controller), (QStringList{"English (EN)", "Swedish (SV)"}));

        m_settings->setValue(QStringLiteral("preferredLanguages"), preferred({"de", "fr-CA"}));
        QCOMPARE(shownNames(controller), (QStringList{"French (FR-CA)", "German (DE)"}));

        // Back at its factory value the setting names no preferred language, so the full list
        // returns although filtering is still on.
        m_settings->resetToFactoryValue(QStringLiteral("preferredLanguages"));
        QCOMPARE(controller.arrangedObjects().size(), m_systemCount);
        // One refill for each of the four changes: filter off, filter on, new codes, reset.
        QCOMPARE(refills.count(), 4);
    }

    // A refill keeps the rows of the languages that stay, so the chosen ones stay chosen in
    // one step: the selection is announced once when it changes (place or members), never
    // empty on the way, and not at all when nothing about it changes.
    void refillAnnouncesTheSelectionOnce_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<bool>("usePreferred");
        QTest::addColumn<QStringList>("preferredAfter");
        QTest::addColumn<QList<QStringList>>("announced");

        const QStringList both{"English (EN)", "Swedish (SV)"};
        // Both languages stay chosen but move to other rows in the full list. The change of place
        // alone is worth one announcement.
        QTest::newRow("chosen languages move") << both << false << QStringList{"sv", "en"} << QList<QStringList>{both};
        QTest::newRow("one chosen language goes") << both << true << QStringList{"sv", "de"}
                                                  << QList<QStringList>{{"Swedish (SV)"}};
        // The expected list has one entry, an empty selection: the loss is announced once. The row
        // below expects no entry, meaning no announcement at all.
        QTest::newRow("every chosen language goes") << QStringList{"English (EN)"} << true << QStringList{"de"}
                                                    << QList<QStringList>{{}};
        // Swapping the stored codes changes the setting, but the sorted list comes out the same,
        // so the selection stays silent.
        QTest::newRow("the same list again") << both << true << QStringList{"en", "sv"} << QList<QStringList>();
    }

    void refillAnnouncesTheSelectionOnce()
    {
        QFETCH(QStringList, chosen);
        QFETCH(bool, usePreferred);
        QFETCH(QStringList, preferredAfter);
        QFETCH(QList<QStringList>, announced);

        TMXFilteredSystemLanguageController controller(*m_settings);
        controller.awakeFromNib();
        ListController::Objects selection;
        for (void *object : controller.arrangedObjects()) {
            if (chosen.contains(controller.access().valueForKeyPath(object, u"displayName").toString()))
                selection.append(object);
        }
        controller.setSelectedObjects(selection);
        // Both sides are in list order, so the chosen names in the data rows have to be written in
        // display order.
        QCOMPARE(selectedNames(controller), chosen);

        QList<QStringList> heard;
        // The selection is read while the signal is being delivered, so a passing empty or
        // half-filled state would be recorded as an extra entry.
        connect(&controller, &ListController::selectionChanged, this, [&] { heard.append(selectedNames(controller)); });
        // In each data row just one of these two writes alters a value; the other repeats what
        // init() stored. The announcements heard therefore belong to a single refill.
        m_settings->setValue(QStringLiteral("preferredLanguages"), preferred(preferredAfter));
        m_settings->setValue(QStringLiteral("usePreferredLanguages"), usePreferred);
        QCOMPARE(heard, announced);
        // The last word heard is the selection as it stands.
        QCOMPARE(selectedNames(controller), announced.isEmpty() ? chosen : announced.last());
    }

    // Until its window is loaded the controller neither fills nor follows the settings.
    void followsOnlyOnceAwake()
    {
        // awakeFromNib() is left out on purpose: if the controller were already listening, the
        // write below would fill it with every language.
        TMXFilteredSystemLanguageController controller(*m_settings);
        m_settings->setValue(QStringLiteral("usePreferredLanguages"), false);
        QVERIFY(controller.arrangedObjects().isEmpty());
    }
};

TARVEL_TEST_CLASS(tst_TMXSystemLanguageController)

#include "tst_TMXSystemLanguageController.moc"
