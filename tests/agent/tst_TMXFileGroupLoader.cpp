/*
 * Runs whole loads of TMX file groups: real files are written to a temporary folder, put into
 * groups in the settings, and read by a TMXFileGroupLoader into a RecordStore. A load is asked for
 * with one call that returns a status and shows its alerts at once, while the units arrive later
 * through the event loop, so tests wait before they look at the store. Several tests hook the
 * store's change signal to stop, quit or switch in the middle of a load. Settings are shared by
 * the whole process, so they are filled before the loader is made and reset after each test.
 */
#include "GroupFixtures.h"
#include <RecordFixtures.h>
#include <TestRunner.h>

#include <agent/AgentSettings.h>
#include <agent/TMXFileGroupLoader.h>
#include <agent/TMXFileGroups.h>

#include <lookup/LookupView.h>
#include <lookup/LookupController.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QComboBox>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

using namespace GroupFixtures;

namespace {
// A view with fixed languages that neither the settings of init() nor the test files hold, so a
// header that shows FR-FR and IT can only have taken them from the panel.
class PanelLanguages final : public LookupView
{
public:
    void setSearchPlaceholder(const QString &) override {}
    void setCheckedSearchMode(SearchMode) override {}
    void scrollResultsToTop() override {}
    QString selectedSourceLanguageCode() const override { return QStringLiteral("FR-FR"); }
    QString selectedTargetLanguageCode() const override { return QStringLiteral("IT"); }
};

// The panel's lists with the languages the user picked.
class PickedLanguages final : public LookupView
{
public:
    // The two are public so that a test can change the pick between loads. They stay empty during
    // the first load, before anything is picked.
    QString source;
    QString target;

    void setSearchPlaceholder(const QString &) override {}
    void setCheckedSearchMode(SearchMode) override {}
    void scrollResultsToTop() override {}
    // Read anew at each call, so a changed pick counts without another setView().
    QString selectedSourceLanguageCode() const override { return source; }
    QString selectedTargetLanguageCode() const override { return target; }
};

// Keys of the settings the tests write or must clear. The last one is written by no test directly;
// cleanup() resets it so that a stored language choice does not reach the next test.
const QString kAttemptKey = QStringLiteral("attemptToSetSourceAndTargetLanguages");
const QString kSourceKey = QStringLiteral("defaultSourceLanguage");
const QString kTargetKey = QStringLiteral("defaultTargetLanguage");
const QString kFuzzyKey = QStringLiteral("fuzzyLanguageCodes");
const QString kLanguageSelectionKey = QStringLiteral("lastLanguageSelection");
} // namespace

// Each test gets a new folder, store, lookup controller and popup from init(), but makes its
// loader itself, after its groups are in the settings. Until makeLoader() has run, m_loader is
// null and waitForTheLoadToEnd() must not be called.
class tst_TMXFileGroupLoader : public QObject
{
    Q_OBJECT
private:
    // Declared in the order of dependence: later members are built from pointers to earlier ones,
    // so the reverse order of destruction is the right one even without cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<LookupController> m_reference;
    std::unique_ptr<QComboBox> m_popup;
    std::unique_ptr<TMXFileGroupLoader> m_loader;

    // Returns the path for use in a group. With no content given, the file has one unit with an
    // en-GB and a de-DE variant. Writing the same name again replaces the file, which lets a test
    // change a group's content without touching the settings.
    QString file(const QString &name, const TmxFile &content = {}) const
    {
        return writeTmx(m_dir->filePath(name), content);
    }
    // Builds the path only and creates nothing, so the file is missing unless file() was called
    // with the same name.
    QString missingFile(const QString &name) const { return m_dir->filePath(name); }

    // Made after the groups are in the settings, as the agent makes it at start.
    TMXFileGroupLoader &makeLoader()
    {
        // The new loader is built before the assignment destroys the old one, so both would live
        // for a moment. A test that needs a second loader on its own resets m_loader first.
        m_loader = std::make_unique<TMXFileGroupLoader>(m_store.get(), m_reference.get(), m_popup.get());
        return *m_loader;
    }

    bool waitForTheLoadToEnd() const
    {
        // Runs the event loop until the loader is done, for at most 30 seconds. The controller's
        // flag is looked at once, after that, so it must already be off when the loader reports
        // its end. If no load runs, the wait returns at once.
        return QTest::qWaitFor([this] { return !m_loader->isLoadingGroup(); }, 30000) && !m_reference->isLoadingTMX();
    }

    // Counts the units of the whole store, whichever file or load they came from.
    qsizetype units() const { return m_store->count(m_store->model().tu()); }

    // The texts of the units' variants in the language, sorted.
    QStringList texts(const QString &language) const
    {
        QStringList result;
        for (TMXModelObject *record : m_store->fetch(m_store->model().tu())) {
            // A unit without a variant in that language adds nothing, so the list can be shorter
            // than units().
            if (TMXModelObject_TUV *tuv = static_cast<TMXModelObject_TU *>(record)->tuvForLanguage(language))
                result.append(tuv->segValue());
        }
        // Sorted so that a comparison does not depend on the order in which the store returns its
        // records.
        result.sort();
        return result;
    }

    QStringList headerFiles() const
    {
        QStringList files;
        // Takes the part after the last slash, so "/tmp/x/a.tmx" gives "a.tmx" and the random name
        // of the temporary folder drops out. There is one entry for each header, so a file read
        // twice would show twice.
        for (const TMXModelObject_Header *header : TMXModelObject::headersInStore(m_store.get()))
            files.append(header->filePath().section(QLatin1Char('/'), -1));
        files.sort();
        return files;
    }

    // Joins the two texts of each alert with a bar, so one list comparison checks the number of
    // alerts, their order and both texts. The expected strings in the data tables are written in
    // the same form.
    static QStringList messages(const AlertRecorder &alerts)
    {
        QStringList result;
        for (const AlertRequest &request : alerts.requests)
            result << request.message + QLatin1Char('|') + request.informativeText;
        return result;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_unique<RecordStore>();
        m_reference = std::make_unique<LookupController>(m_store.get());
        m_popup = std::make_unique<QComboBox>();
        // The default languages for every test: the prefixes "en" and "de" match the EN-GB and
        // DE-DE of the ordinary test files. They are set again each time because cleanup() removes
        // them.
        Settings::shared().setValue(kAttemptKey, true);
        Settings::shared().setValue(kSourceKey, QStringLiteral("en"));
        Settings::shared().setValue(kTargetKey, QStringLiteral("de"));
    }

    void cleanup()
    {
        // The loader goes first because it was given pointers to the store, the controller and the
        // popup; the controller goes before the store for the same reason. The folder goes last,
        // and its files with it.
        m_loader.reset();
        m_popup.reset();
        m_reference.reset();
        m_store.reset();
        m_dir.reset();
        // Includes keys that only the loader or the controller may have written during a test. Any
        // key left behind would be read by the next test's loader, as the settings outlive these
        // objects.
        resetSettings({LookupSettings::kTmxFileGroups, AgentSettings::kCurrentTMXFileGroupTag, kAttemptKey, kSourceKey,
                       kTargetKey, kFuzzyKey, kLanguageSelectionKey, QStringLiteral("sourceLangSelectionIndex"),
                       QStringLiteral("targetLangSelectionIndex")});
    }

    void loadStatusesAndTheirAlerts_data()
    {
        QTest::addColumn<QStringList>("files"); // "name.tmx" exists, "-name.tmx" does not
        // A QVariant rather than a QString, so that a group with no name at all can be told from
        // one whose name is an empty text.
        QTest::addColumn<QVariant>("name");     // invalid: the group has no name
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("alerts");
        QTest::addColumn<int>("units");

        // FOLDER: the test's folder, known once the test runs
        const QString missing = QStringLiteral("Some TMX files in the file group \"%1\" were not loaded.|"
                                               "There is no file FOLDER/gone.tmx.\n"
                                               "The files may have been moved or deleted in the file manager.");
        // Both texts are filled in two steps: %1 gets the group's name in the row, and FOLDER is
        // replaced in the test itself, because the data function runs before init() has made the
        // folder.
        const QString empty = QStringLiteral("The file group \"%1\" didn't contain any files.|"
                                             "Add files to the file group in the Preferences.");
        const QVariant legal = QStringLiteral("Legal");
        QTest::newRow("every file exists") << QStringList{QStringLiteral("a.tmx"), QStringLiteral("b.tmx")} << legal
                                           << int(TMXFileGroupLoader::LoadStarted) << QStringList{} << 4;
        QTest::newRow("a file is missing") << QStringList{QStringLiteral("-gone.tmx"), QStringLiteral("b.tmx")} << legal
                                           << int(TMXFileGroupLoader::SomeFilesMissing)
                                           << QStringList{missing.arg(QStringLiteral("Legal"))} << 2;
        // A group whose files are all gone still counts as having files, so the status is the same
        // as for one missing file. GroupHasNoFiles is kept for an empty list.
        QTest::newRow("every file is missing") << QStringList{QStringLiteral("-gone.tmx")} << legal
                                               << int(TMXFileGroupLoader::SomeFilesMissing)
                                               << QStringList{missing.arg(QStringLiteral("Legal"))} << 0;
        QTest::newRow("no files") << QStringList{} << legal << int(TMXFileGroupLoader::GroupHasNoFiles)
                                  << QStringList{empty.arg(QStringLiteral("Legal"))} << 0;
        // An invalid QVariant makes the test build the group without a name. The alert shows "[No
        // name]" for it, as it does for the empty name below.
        QTest::newRow("no name") << QStringList{} << QVariant() << int(TMXFileGroupLoader::GroupHasNoFiles)
                                 << QStringList{empty.arg(QStringLiteral("[No name]"))} << 0;
        QTest::newRow("empty name") << QStringList{QStringLiteral("-gone.tmx")} << QVariant(QString())
                                    << int(TMXFileGroupLoader::SomeFilesMissing)
                                    << QStringList{missing.arg(QStringLiteral("[No name]"))} << 0;
    }

    void loadStatusesAndTheirAlerts()
    {
        QFETCH(QStringList, files);
        QFETCH(QVariant, name);
        QStringList paths;
        // A leading minus is cut off and the rest becomes a path where nothing is written:
        // "-gone.tmx" gives gone.tmx in the test's folder. Every other name becomes a real file of
        // two units, so two files make the 4 units of the first row.
        for (const QString &f : files)
            paths << (f.startsWith(QLatin1Char('-')) ? missingFile(f.mid(1)) : file(f, {.units = 2}));
        setGroups({group(name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt, paths)});
        // With this unit kept, the counts would be 5, 3 and 1 instead of 4, 2 and 0. The rows with
        // 0 also show that the store is emptied when there is nothing to read.
        addUnit(*m_store, m_store->insertNewHeader(), 0); // what was loaded before: the group replaces it
        AlertRecorder recorder;
        TMXFileGroupLoader &loader = makeLoader();

        // The status is known before the reading is over; QTEST compares it with the column of the
        // current row.
        QTEST(int(loader.loadTMXFileGroup(0)), "status");
        QFETCH(QStringList, alerts);
        const QString folder = QFileInfo(missingFile(QStringLiteral("gone.tmx"))).path();
        // Compared before any waiting, because the alerts about missing files are shown within the
        // call. The list is copied first, as replaceInStrings changes the list it is called on.
        QCOMPARE(messages(recorder), QStringList(alerts).replaceInStrings(QStringLiteral("FOLDER"), folder));
        QVERIFY(waitForTheLoadToEnd());
        QTEST(int(units()), "units");
    }

    // Entries that name no file (hand-edited settings): the alert says which and what is
    // wrong, and the group's other files are read.
    void entriesWithoutAPathAreNamed_data()
    {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<QString>("why");
        const auto entry = [](const QVariant &path, const QVariant &name = QStringLiteral("Glossary")) {
            // An invalid path leaves the key out of the map, so "no path" tests a missing key and
            // "empty path" a key with an empty text. Both must give the same words.
            QVariantMap map{{QStringLiteral("displayName"), name}};
            if (path.isValid())
                map.insert(QStringLiteral("path"), path);
            return map;
        };
        // The test appends this entry to a group that already has a.tmx, and the message counts
        // from 1, hence "File 2".
        QTest::newRow("empty path") << entry(QString()) << "File 2 of the group (\"Glossary\") has no path.";
        QTest::newRow("no path") << entry(QVariant()) << "File 2 of the group (\"Glossary\") has no path.";
        // A value of another type is not turned into text: 42 must not be looked up as a file
        // named "42".
        QTest::newRow("a number") << entry(42) << "File 2 of the group (\"Glossary\") has a path that is not text.";
        QTest::newRow("a list") << entry(QVariantList{QStringLiteral("/a.tmx")})
                                << "File 2 of the group (\"Glossary\") has a path that is not text.";
        QTest::newRow("nor a name") << entry(QString(), QVariant()) << "File 2 of the group has no path.";
        // A display name of the wrong type is treated as if there were none, so the number 7 does
        // not appear in the message.
        QTest::newRow("a name that is no text") << entry(QString(), 7) << "File 2 of the group has no path.";
    }

    void entriesWithoutAPathAreNamed()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(QString, why);
        QVariantMap legal = group(QStringLiteral("Legal"), {file(QStringLiteral("a.tmx"), {.units = 2})});
        // Takes the group's list, appends the entry and puts the list back under the same key,
        // which replaces the old one. The good file stays first.
        legal.insert(QStringLiteral("tmxFiles"), TMXFileGroups::tmxFilesOf(legal) << entry);
        setGroups({legal});
        AlertRecorder alerts;
        TMXFileGroupLoader &loader = makeLoader();

        // This status does not mean that nothing is read: a.tmx is loaded all the same and gives
        // the 2 units checked at the end.
        QCOMPARE(loader.loadTMXFileGroup(0), TMXFileGroupLoader::SomeFilesMissing);
        QCOMPARE(messages(alerts),
                 QStringList{QStringLiteral("Some TMX files in the file group \"Legal\" were not loaded.|") + why});
        QVERIFY(waitForTheLoadToEnd());
        QCOMPARE(units(), 2);
    }

    // Both kinds of trouble in one group: each is told.
    void entriesWithoutAPathAndMissingFiles()
    {
        QVariantMap legal = group(QStringLiteral("Legal"), {missingFile(QStringLiteral("gone.tmx"))});
        // The missing file is entry 1 and the one without a path is entry 2.
        legal.insert(QStringLiteral("tmxFiles"), TMXFileGroups::tmxFilesOf(legal) << QVariantMap{{QStringLiteral("path"), QString()}});
        setGroups({legal});
        AlertRecorder alerts;
        QCOMPARE(makeLoader().loadTMXFileGroup(0), TMXFileGroupLoader::SomeFilesMissing);
        // One alert for both. The entry without a path is told first although it comes second in
        // the group, and the hint about moved or deleted files stands once at the end, where the
        // missing files are.
        QCOMPARE(messages(alerts), QStringList{QStringLiteral("Some TMX files in the file group \"Legal\" were not loaded.|"
                                                              "File 2 of the group has no path.\n"
                                                              "There is no file ")
                                               + missingFile(QStringLiteral("gone.tmx")) + QStringLiteral(".\n"
                                                              "The files may have been moved or deleted in the file manager.")});
    }

    void aGroupOutsideTheListChangesNothing()
    {
        // A single group makes 0 the only valid position, so 1 and -1 test the first position past
        // each end.
        setGroups({group(QStringLiteral("Legal"), {file(QStringLiteral("a.tmx"))})});
        addUnit(*m_store, m_store->insertNewHeader(), 0);
        AlertRecorder alerts;
        TMXFileGroupLoader &loader = makeLoader();
        QCOMPARE(loader.loadTMXFileGroup(1), TMXFileGroupLoader::NoGroupAtPosition);
        QCOMPARE(loader.loadTMXFileGroup(-1), TMXFileGroupLoader::NoGroupAtPosition);
        QVERIFY(!loader.isLoadingGroup());
        QVERIFY(alerts.requests.isEmpty());
        // The unit from before is still there: unlike a group without files, a position without a
        // group must return before the store is emptied.
        QCOMPARE(units(), 1);
    }

    void aLoadShowsItsProgressAndEndsWithLanguagesAndResults()
    {
        setGroups({group(QStringLiteral("Demo"), {file(QStringLiteral("a.tmx"), {.units = 250})})});
        // Has to be set before the load, since the header made during the load is checked for this
        // value at the end.
        Settings::shared().setValue(kFuzzyKey, true);
        TMXFileGroupLoader &loader = makeLoader();
        // The title names the current group even before anything is loaded, so the first change
        // below is to the loading title.
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel | Demo"));
        QSignalSpy titles(&loader, &TMXFileGroupLoader::panelTitleChanged);
        QSignalSpy loading(m_reference.get(), &LookupController::isLoadingTMXChanged);
        QSignalSpy languages(&loader, &TMXFileGroupLoader::uniqueLanguagesInCurrentFileSetChanged);
        QSignalSpy defaults(&loader, &TMXFileGroupLoader::defaultLanguagesSelected);

        QCOMPARE(loader.loadTMXFileGroup(0), TMXFileGroupLoader::LoadStarted);
        QVERIFY(loader.isLoadingGroup());
        QVERIFY(waitForTheLoadToEnd());

        // An end that was reported twice, or a flag that went off between reading and preparing
        // the results, would give more than two signals.
        QCOMPARE(loading.count(), 2); // on, then off
        QCOMPARE(titles.count(), 2);
        QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("Tarvel | Loading \"Demo\"\u2026"));
        QCOMPARE(titles.at(1).at(0).toString(), QStringLiteral("Tarvel | Demo"));
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel | Demo"));
        QVERIFY(!m_store->undoManager());

        // English stands before German, so the order follows the names shown and not the codes,
        // where DE would come first. The codes are in capitals although the files write en-GB and
        // de-DE.
        const QList<LanguageEntry> expected{{QStringLiteral("EN-GB"), QStringLiteral("English (EN-GB)")},
                                            {QStringLiteral("DE-DE"), QStringLiteral("German (DE-DE)")}};
        QCOMPARE(languages.count(), 1);
        QCOMPARE(languages.at(0).at(0).value<QList<LanguageEntry>>(), expected);
        QCOMPARE(loader.uniqueLanguagesInCurrentFileSet(), expected);
        QCOMPARE(defaults.count(), 1);
        // The signal carries positions in that list, not codes: "en" from the settings finds EN-GB
        // at 0 and "de" finds DE-DE at 1.
        QCOMPARE(defaults.at(0).at(0).value<qsizetype>(), 0);
        QCOMPARE(defaults.at(0).at(1).value<qsizetype>(), 1);

        const QList<TMXModelObject_Header *> headers = TMXModelObject::headersInStore(m_store.get());
        QCOMPARE(headers.size(), 1);
        // The selected defaults are also written into the header, in the spelling of the list.
        QCOMPARE(headers.first()->sourceLanguage(), QStringLiteral("EN-GB"));
        QCOMPARE(headers.first()->targetLanguage(), QStringLiteral("DE-DE"));
        QVERIFY(headers.first()->fuzzyLanguageCodes());
        QCOMPARE(m_reference->resultList()->arrangedObjects().size(), 250);
        // With no term set, the results hold every unit. The fixture's texts end in their language
        // code, so " en-GB" shows that the result gives the source variant and not the German one.
        const auto *first = static_cast<TMXModelObject_TU *>(m_reference->resultList()->arrangedRecords().first());
        QVERIFY(first->sourceLanguageText().endsWith(QLatin1String(" en-GB")));
    }

    void loadProgressText_data()
    {
        QTest::addColumn<qsizetype>("unitsRead");
        QTest::addColumn<qint64>("bytesRead");
        QTest::addColumn<qint64>("bytesToRead");
        QTest::addColumn<QString>("progress");
        QTest::newRow("start") << qsizetype(0) << qint64(0) << qint64(5000) << QStringLiteral("0 units read (0 %)");
        // 2,500 of 5,000 bytes is 50 percent. The percentage comes from the bytes alone; the
        // number of units, whose total is not known while reading, is only shown.
        QTest::newRow("half") << qsizetype(1500) << qint64(2500) << qint64(5000) << QStringLiteral("1,500 units read (50 %)");
        QTest::newRow("end") << qsizetype(1000000) << qint64(5000) << qint64(5000) << QStringLiteral("1,000,000 units read (100 %)");
        // 7,000 of 5,000 bytes would be 140 percent, so the value is held at 100. This can happen
        // when a file becomes larger after its size was taken.
        QTest::newRow("a file that grew") << qsizetype(9) << qint64(7000) << qint64(5000) << QStringLiteral("9 units read (100 %)");
        // With a total of 0 there is nothing to divide by, and the result is 0 percent.
        QTest::newRow("empty files") << qsizetype(0) << qint64(0) << qint64(0) << QStringLiteral("0 units read (0 %)");
    }

    void loadProgressText()
    {
        QFETCH(qsizetype, unitsRead);
        QFETCH(qint64, bytesRead);
        QFETCH(qint64, bytesToRead);
        QFETCH(QString, progress);
        // The thousands separators follow the default locale, so without this line "1,500" would
        // depend on the machine the test runs on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(TMXFileGroupLoader::loadProgressFor(unitsRead, bytesRead, bytesToRead), progress);
    }

    // A term typed while a group is read is marked pending, and the results at the end are its own.
    void aLookupDuringALoadIsPendingUntilItsEnd()
    {
        setGroups({group(QStringLiteral("Demo"), {file(QStringLiteral("a.tmx"), {.units = 250})})});
        TMXFileGroupLoader &loader = makeLoader();
        QSignalSpy progress(&loader, &TMXFileGroupLoader::loadProgressChanged);
        QCOMPARE(loader.loadTMXFileGroup(0), TMXFileGroupLoader::LoadStarted);
        // Right after the call no byte is read yet, so the percentage is certain. The number of
        // units before it is left open.
        QVERIFY(loader.loadProgress().endsWith(QLatin1String(" units read (0 %)")));
        QVERIFY(!loader.loadProgress().contains(QLatin1String("pending")));
        m_reference->setTermToLookup(QStringLiteral("no unit holds this"));
        m_reference->doLookup();
        // The lookup does not end or delay the load; it only adds the prefix to the progress text.
        QVERIFY(loader.loadProgress().startsWith(QLatin1String("Results pending: ")));
        QVERIFY(waitForTheLoadToEnd());
        // The term was kept while the group was read and applied at the end: all 250 units would
        // be listed if it had been lost.
        QVERIFY(m_reference->resultList()->arrangedObjects().isEmpty());
        // The text is cleared later than the load ends, so it needs its own wait. A plain QVERIFY
        // here could run too early.
        QTRY_VERIFY(loader.loadProgress().isEmpty()); // after the search was prepared
        QVERIFY(progress.count() >= 2);
        // An empty term lists everything again, which shows that the units were loaded and only
        // hidden by the term.
        m_reference->setTermToLookup(QString());
        m_reference->doLookup();
        QCOMPARE(m_reference->resultList()->arrangedObjects().size(), 250);
    }

    void aNewHeaderTakesTheLanguagesSelectedInThePanel()
    {
        setGroups({group(QStringLiteral("Two"), {file(QStringLiteral("a.tmx")), file(QStringLiteral("b.tmx"))})});
        PanelLanguages panel;
        m_reference->setView(&panel);
        TMXFileGroupLoader &loader = makeLoader();
        QStringList adopted; // each header's languages as it was read; the defaults follow at the end
        // Listens to the store because the languages a header gets while it is read are
        // overwritten by the defaults later, and could not be seen after the load.
        connect(m_store.get(), &RecordStore::recordDidChange, this, [&](TMXModelObject *record, const QString &key) {
            const auto *header = static_cast<TMXModelObject_Header *>(record);
            // One entry for each header, taken when the target changes. The source has to be set
            // before the target for the pair to be complete here. The check of isLoadingGroup()
            // leaves out what is written after the reading.
            if (key == QLatin1String("targetLanguage") && loader.isLoadingGroup())
                adopted << header->sourceLanguage() + QLatin1Char('/') + header->targetLanguage();
        });
        loader.loadTMXFileGroup(0);
        QVERIFY(waitForTheLoadToEnd());
        // The panel is a local object and the controller lives until cleanup(), so the controller
        // must let go of it before the test returns.
        m_reference->setView(nullptr);
        QCOMPARE(adopted, (QStringList{QStringLiteral("FR-FR/IT"), QStringLiteral("FR-FR/IT")}));
    }

    void aBrokenFileEndsTheLoadWhereItBroke()
    {
        const QString broken = file(QStringLiteral("broken.tmx"), {.units = 120, .brokenAfterUnits = true});
        // The broken file stands in the middle, so the test can tell what came before it, what was
        // read of it and what came after it. The prefixes keep the texts of the files apart.
        setGroups({group(QStringLiteral("Mixed"),
                         {file(QStringLiteral("first.tmx"), {.units = 3, .textPrefix = QStringLiteral("first")}), broken,
                          file(QStringLiteral("after.tmx"), {.units = 2, .textPrefix = QStringLiteral("after")})})});
        AlertRecorder alerts;
        TMXFileGroupLoader &loader = makeLoader();
        QSignalSpy languages(&loader, &TMXFileGroupLoader::uniqueLanguagesInCurrentFileSetChanged);

        QCOMPARE(loader.loadTMXFileGroup(0), TMXFileGroupLoader::LoadStarted);
        QVERIFY(waitForTheLoadToEnd());

        QCOMPARE(alerts.requests.size(), 1);
        QCOMPARE(alerts.requests.first().message,
                 QStringLiteral("An error occurred while importing the file \"broken.tmx\"."));
        // The message begins with path, line and column. The expected line moves with the number
        // of units, 5 + 120 = 125, so it points to the break and not to the start or end of the
        // file. The column is left open.
        const QString where = QStringLiteral("The XML parser says: %1:%2:").arg(broken).arg(5 + 120);
        QVERIFY2(alerts.requests.first().informativeText.startsWith(where), qPrintable(alerts.requests.first().informativeText));
        // The text has one line for each fact: where the parser stopped, how many units of this
        // file were kept, and which files were not read. The 3 units of first.tmx are not part of
        // the 120.
        const QStringList lines = alerts.requests.first().informativeText.split(u'\n');
        QVERIFY2(lines.value(0).endsWith(QLatin1String("mismatched tag")), qPrintable(lines.value(0)));
        QCOMPARE(lines.value(1), QStringLiteral("120 units of the file, before that point, were read and kept."));
        QCOMPARE(lines.value(2), QStringLiteral("These files of the group were not read: after.tmx."));
        QCOMPARE(units(), 3 + 120); // what came before the break stays; the file after it is not read
        QCOMPARE(texts(QStringLiteral("en-GB")).filter(QStringLiteral("after")), QStringList{});
        // The broken file keeps its header, since its units were kept; after.tmx was never opened
        // and has none.
        QCOMPARE(headerFiles(), (QStringList{QStringLiteral("broken.tmx"), QStringLiteral("first.tmx")}));
        QCOMPARE(languages.count(), 1);
        // An error leaves the group current, with its own title and tag, unlike a stop by the
        // user, which turns it into "[Other]".
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel | Mixed"));
        QCOMPARE(TMXFileGroups::currentTMXFileGroupTag(), 0);
    }

    void stopKeepsWhatWasRead()
    {
        setGroups({group(QStringLiteral("Big"), {file(QStringLiteral("big.tmx"), {.units = 3000})})});
        TMXFileGroupLoader &loader = makeLoader();
        qsizetype unitsAtStop = -1;
        // Stops from inside the store's own signal, while the reader still has most of the 3,000
        // units to hand over. A timer could come before the first batch or after the last.
        const QMetaObject::Connection stopAtFirstBatch = connect(m_store.get(), &RecordStore::objectsDidChange, this, [&] {
            // Changes that come before the first unit, such as a new header, are passed over, and
            // the negative start value lets only one batch stop the load.
            if (unitsAtStop < 0 && units() > 0) {
                loader.stopTMXImport();
                // Counted after the stop, so units the stop itself may still have let in are
                // included and the comparison at the end is exact.
                unitsAtStop = units();
            }
        });
        loader.loadTMXFileGroup(0);
        QTRY_VERIFY(unitsAtStop >= 0);
        disconnect(stopAtFirstBatch);

        QTRY_VERIFY(!loader.isLoadingGroup()); // the end of a load is on the next turn
        QVERIFY(!m_reference->isLoadingTMX());
        // Part of a group is not the group, so the tag, the title and the popup all change to the
        // state for other content.
        QCOMPARE(TMXFileGroups::currentTMXFileGroupTag(), int(TMXFileGroups::OtherTag));
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel"));
        QCOMPARE(m_popup->currentText(), QStringLiteral("[Other]"));
        // The languages are collected after a stop too, from the units that were kept.
        QCOMPARE(loader.uniqueLanguagesInCurrentFileSet().size(), 2);
        // Proves that the stop came in the middle: with all 3,000 units read, the rest of the test
        // would show nothing.
        QVERIFY(unitsAtStop < 3000);
        QTest::qWait(100); // the reader has nothing more to hand over
        QCOMPARE(units(), unitsAtStop);
    }

    // Quitting in the middle of a load must not make the next start load "[Other]".
    void quitWhileLoadingKeepsTheCurrentGroup()
    {
        setGroups({group(QStringLiteral("Big"), {file(QStringLiteral("big.tmx"), {.units = 3000})})});
        // Set by hand so that the last check compares with a known value and not with a default.
        TMXFileGroups::setCurrentTMXFileGroupTag(0);
        TMXFileGroupLoader &loader = makeLoader();
        bool released = false;
        const QMetaObject::Connection quitAtFirstBatch = connect(m_store.get(), &RecordStore::objectsDidChange, this, [&] {
            if (!released && units() > 0) {
                // The call used when the program quits. It ends the load as stopTMXImport() does,
                // but must leave the stored tag alone, since the next start reads it to choose the
                // group.
                loader.releaseTMXImportForQuit();
                released = true;
            }
        });
        loader.loadTMXFileGroup(0);
        QTRY_VERIFY(released);
        disconnect(quitAtFirstBatch);
        QVERIFY(!loader.isLoadingGroup());
        QCOMPARE(TMXFileGroups::currentTMXFileGroupTag(), 0);
    }

    void aLoadRequestedWhileOneRunsStopsItFirst_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("instead of the running load") << true;
        QTest::newRow("added to what it read") << false;
    }

    void aLoadRequestedWhileOneRunsStopsItFirst()
    {
        QFETCH(bool, clear);
        // Kept in a variable because it is used twice: as group 1 in the settings, and as the spec
        // handed to the loader directly.
        const QVariantMap small = group(QStringLiteral("Small"),
                                        {file(QStringLiteral("small.tmx"), {.units = 2, .textPrefix = QStringLiteral("small")})});
        setGroups({group(QStringLiteral("Big"), {file(QStringLiteral("big.tmx"), {.units = 3000})}), small});
        TMXFileGroupLoader &loader = makeLoader();
        qsizetype unitsAtSwitch = -1;
        const QMetaObject::Connection switchAtFirstBatch = connect(m_store.get(), &RecordStore::objectsDidChange, this, [&] {
            if (unitsAtSwitch < 0 && units() > 0) {
                // Taken before the new load starts, because that load may empty the store. It also
                // closes the condition above, so changes made to the store within the call do not
                // start the load again.
                unitsAtSwitch = units();
                loader.loadTMXFileGroupFromSpec(small, clear);
            }
        });
        loader.loadTMXFileGroup(0);
        QTRY_VERIFY(unitsAtSwitch >= 0);
        disconnect(switchAtFirstBatch);
        QVERIFY(waitForTheLoadToEnd());
        // The check on the count is only worth something after a pause, in which units from the
        // first reader would have time to arrive.
        QTest::qWait(100); // a reader that was left running would go on filling the store

        QVERIFY(unitsAtSwitch < 3000);
        const QStringList smallTexts{QStringLiteral("small 0 en-GB"), QStringLiteral("small 1 en-GB")};
        QCOMPARE(texts(QStringLiteral("en-GB")).filter(QStringLiteral("small")), smallTexts);
        // When the store is cleared, only the 2 new units remain. Otherwise they are added to what
        // was read: with 500 units at the switch, the result must be 502, and one more would come
        // from the load that was stopped.
        QCOMPARE(units(), clear ? 2 : unitsAtSwitch + 2);
        // The header of the big file stays with its units when the new load adds to them.
        QCOMPARE(headerFiles(), clear ? QStringList{QStringLiteral("small.tmx")}
                                      : (QStringList{QStringLiteral("big.tmx"), QStringLiteral("small.tmx")}));
    }

    // The reading ends with the languages, and the results follow at the next turn of the event
    // loop: a load chosen in between takes over, and the one before cannot end it.
    void aLoadChosenAsTheReadingEndsTakesOver()
    {
        setGroups({group(QStringLiteral("A"), {file(QStringLiteral("a.tmx"), {.textPrefix = QStringLiteral("a")})}),
                   group(QStringLiteral("B"), {file(QStringLiteral("b.tmx"), {.units = 3000, .textPrefix = QStringLiteral("b")})})});
        TMXFileGroupLoader &loader = makeLoader();
        // Records the value at each change and not just their number, so the order of on and off
        // can be compared.
        QList<bool> loading;
        connect(m_reference.get(), &LookupController::isLoadingTMXChanged, this,
                [&] { loading << m_reference->isLoadingTMX(); });
        bool chosen = false;
        // This signal marks the end of the reading. The timer with 0 puts the choice on the next
        // turn of the event loop, where the results of the first load are also due.
        connect(&loader, &TMXFileGroupLoader::uniqueLanguagesInCurrentFileSetChanged, this, [&] {
            // The second load sends the signal as well; without std::exchange it would choose
            // group B again and again.
            if (!std::exchange(chosen, true))
                QTimer::singleShot(0, &loader, [&] { Q_EMIT m_popup->activated(1); });
        });
        loader.loadTMXFileGroup(0);
        QVERIFY(waitForTheLoadToEnd());

        // The flag stays on from the first load into the second. If the end of the first had still
        // been carried out, the list would be true, false, true, false.
        QCOMPARE(loading, (QList<bool>{true, false})); // the first load's end did not end the second
        // Exactly the units of B: the one unit of A was cleared, and none of B is missing.
        QCOMPARE(units(), 3000);
        QCOMPARE(m_reference->resultList()->arrangedObjects().size(), 3000);
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel | B"));
    }

    // The units read that the panel shows are those in the store, the ones there before a
    // load that adds to them too.
    void theProgressCountsTheUnitsOfTheStore()
    {
        // These 7 units are in the store before the second load and make its count differ from the
        // number of units that load has read itself.
        setGroups({group(QStringLiteral("A"), {file(QStringLiteral("a.tmx"), {.units = 7})})});
        TMXFileGroupLoader &loader = makeLoader();
        loader.loadTMXFileGroup(0);
        QVERIFY(waitForTheLoadToEnd());
        // Both the loader's text and the %L1 below use the default locale, and setting it makes
        // the separators the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QStringList shown;
        qsizetype inStore = -1;
        connect(m_store.get(), &RecordStore::objectsDidChange, this, [&] {
            // More than 7 means that the first units of the dropped file have arrived. Only that
            // batch is looked at.
            if (inStore < 0 && units() > 7) {
                inStore = units();
                // The count and the text are taken in the same call, with no batch in between, so
                // they must agree exactly. The term is also why the text begins with "Results
                // pending".
                m_reference->setTermToLookup(QStringLiteral("unit")); // shows the progress at once
                shown << loader.loadProgress();
            }
        });
        QVERIFY(loader.loadDroppedTMXFiles({file(QStringLiteral("big.tmx"), {.units = 3000})}, false));
        QVERIFY(waitForTheLoadToEnd());
        // 3,007 is the 7 units from before plus the 3,000 dropped ones; a value below it shows
        // that the text was taken during the load.
        QVERIFY(inStore > 7 && inStore < 3007);
        QCOMPARE(shown.size(), 1);
        // With 1,007 units in the store the text must begin with "Results pending: 1,007 units
        // read (". A count of this load alone would say 1,000.
        QVERIFY2(shown.first().startsWith(QStringLiteral("Results pending: %L1 units read (").arg(inStore)),
                 qPrintable(shown.first()));
    }

    void aLoadChosenWhileAnErrorIsShownTakesOver()
    {
        const QVariantMap good = group(QStringLiteral("Good"),
                                       {file(QStringLiteral("good.tmx"), {.units = 2, .textPrefix = QStringLiteral("good")})});
        setGroups({group(QStringLiteral("Broken"), {file(QStringLiteral("broken.tmx"), {.units = 5, .brokenAfterUnits = true}),
                                                    file(QStringLiteral("after.tmx"))}),
                   good});
        AlertRecorder alerts;
        TMXFileGroupLoader &loader = makeLoader();
        // Runs while the alert is on screen, when the first load has not finished yet, and starts
        // another load from there.
        alerts.onAlert = [&](const AlertRequest &) {
            // The request is already in the list when this is called, so a size of 1 means the
            // first alert. A second alert would not start the load again but would fail the count
            // below.
            if (alerts.requests.size() == 1)
                loader.loadTMXFileGroupFromSpec(good, true); // the broken file's reader waits for this alert
        };
        loader.loadTMXFileGroup(0);
        QVERIFY(waitForTheLoadToEnd());
        // Gives the first load's reader time to go on after its alert. It must neither add units
        // nor begin with after.tmx.
        QTest::qWait(50);

        QCOMPARE(alerts.requests.size(), 1);
        // Neither the 5 units read before the break nor the unit of after.tmx are left, as the
        // second load clears the store.
        QCOMPARE(texts(QStringLiteral("en-GB")), (QStringList{QStringLiteral("good 0 en-GB"), QStringLiteral("good 1 en-GB")}));
        QCOMPARE(headerFiles(), QStringList{QStringLiteral("good.tmx")});
    }

    void choosingAnEntryOfThePopup()
    {
        setGroups({group(QStringLiteral("A"), {file(QStringLiteral("a.tmx"), {.textPrefix = QStringLiteral("a")})}),
                   group(QStringLiteral("B"), {file(QStringLiteral("b.tmx"), {.textPrefix = QStringLiteral("b")})})});
        TMXFileGroupLoader &loader = makeLoader();
        // Set to show that choosing a group clears the term; otherwise the new group would be
        // searched for a word typed for the old one.
        m_reference->setTermToLookup(QStringLiteral("term"));
        QSignalSpy preferences(&loader, &TMXFileGroupLoader::showPreferencesRequested);

        // QComboBox sends activated only when the user picks an entry, not when the program
        // changes the index, so the test sends it itself. The number is the group's tag.
        Q_EMIT m_popup->activated(1);
        QVERIFY(m_reference->termToLookup().isEmpty());
        QVERIFY(waitForTheLoadToEnd());
        QCOMPARE(texts(QStringLiteral("en-GB")), QStringList{QStringLiteral("b 0 en-GB")});
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel | B"));

        // None of these three names a group that can be loaded: two are special tags and 7 is
        // beyond the two groups. Each must return without starting a load or touching the store.
        loader.tmxFileGroupChanged(TMXFileGroups::OtherTag);
        loader.tmxFileGroupChanged(TMXFileGroups::NoFileGroupsTag);
        loader.tmxFileGroupChanged(7);
        QVERIFY(!loader.isLoadingGroup());
        // Asks for the preferences through a signal and loads nothing, so the text of group B is
        // still the only one afterwards.
        loader.tmxFileGroupChanged(TMXFileGroups::EditFileGroupsTag);
        QCOMPARE(preferences.count(), 1);
        QCOMPARE(texts(QStringLiteral("en-GB")), QStringList{QStringLiteral("b 0 en-GB")});
    }

    void panelTitle_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("title");
        // Groups: "Legal", "" and one without a name.
        QTest::newRow("a group") << 0 << false << QStringLiteral("Tarvel | Legal");
        QTest::newRow("a group loading") << 0 << true << QStringLiteral("Tarvel | Loading \"Legal\"\u2026");
        // An empty name is shown as it is, which leaves the title ending after the bar. Only a
        // group without a name gets the substitute text.
        QTest::newRow("an empty name") << 1 << false << QStringLiteral("Tarvel | ");
        QTest::newRow("no name") << 2 << false << QStringLiteral("Tarvel | [Nameless file group]");
        QTest::newRow("other") << int(TMXFileGroups::OtherTag) << false << QStringLiteral("Tarvel");
        // Files loaded without a group have no name to show, so the loading title uses the same
        // substitute as a nameless group.
        QTest::newRow("other loading") << int(TMXFileGroups::OtherTag) << true
                                       << QStringLiteral("Tarvel | Loading \"[Nameless file group]\"\u2026");
        // The three groups have the positions 0 to 2, so 3 is the first one without a group and
        // gives the bare title.
        QTest::newRow("beyond the groups") << 3 << false << QStringLiteral("Tarvel");
    }

    void panelTitle()
    {
        QFETCH(int, tag);
        QFETCH(bool, loading);
        const QVariantList groups{group(QStringLiteral("Legal"), {}), group(QString(), {}), group(std::nullopt, {})};
        // The function is static and gets all it needs as arguments, so neither settings nor a
        // loader are needed here.
        QTEST(TMXFileGroupLoader::panelTitleFor(groups, tag, loading), "title");
    }

    void theTitleFollowsTheGroups()
    {
        setGroups({group(QStringLiteral("Legal"), {})});
        TMXFileGroupLoader &loader = makeLoader();
        QSignalSpy titles(&loader, &TMXFileGroupLoader::panelTitleChanged);
        // Changes the name in the settings while the loader exists. The title must follow within
        // this call, as nothing waits before it is compared.
        setGroups({group(QStringLiteral("Legal texts"), {})});
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel | Legal texts"));
        QCOMPARE(titles.count(), 1);
    }

    void defaultLanguages_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("attempt");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<qsizetype>("sourcePosition");
        QTest::addColumn<qsizetype>("targetPosition");

        // The codes are in mixed case and out of order. The expected list has them in capitals,
        // ordered by the names shown: both kinds of English, then German.
        const QStringList three{QStringLiteral("en-US"), QStringLiteral("EN-GB"), QStringLiteral("de-DE")};
        const QStringList sorted{QStringLiteral("EN-GB"), QStringLiteral("EN-US"), QStringLiteral("DE-DE")};
        // "en" fits both EN-GB and EN-US; the earlier one in the sorted list is taken, at 0,
        // although en-US was added first.
        QTest::newRow("a prefix takes the first in the list") << three << true << QStringLiteral("en")
                                                              << QStringLiteral("de") << sorted << qsizetype(0) << qsizetype(2);
        // Letter case does not matter: "en-us" finds EN-US at 1, past EN-GB, which shares only the
        // prefix.
        QTest::newRow("a whole code") << three << true << QStringLiteral("en-us") << QStringLiteral("DE-DE") << sorted
                                      << qsizetype(1) << qsizetype(2);
        // Nothing matches "fr", so the source falls back to position 0. The target then takes 1,
        // so that the two languages differ.
        QTest::newRow("no match takes the first, the target another") << three << true << QStringLiteral("fr") << QStringLiteral("")
                                                  << sorted << qsizetype(0) << qsizetype(1);
        // The settings name en-US, which would be position 1, but they are not used when the
        // attempt is switched off.
        QTest::newRow("not attempted takes the first, the target another") << three << false << QStringLiteral("en-US")
                                                       << QStringLiteral("de") << sorted << qsizetype(0) << qsizetype(1);
        // With no variants there is no position to give, and both are -1.
        QTest::newRow("an empty store") << QStringList{} << true << QStringLiteral("en") << QStringLiteral("de")
                                        << QStringList{} << qsizetype(-1) << qsizetype(-1);
    }

    void defaultLanguages()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, attempt);
        Settings::shared().setValue(kAttemptKey, attempt);
        QFETCH(QString, source);
        QFETCH(QString, target);
        Settings::shared().setValue(kSourceKey, source);
        Settings::shared().setValue(kTargetKey, target);
        TMXModelObject_Header *header = m_store->insertNewHeader();
        // Codes that occur in no row, so the comparison at the end shows that the languages were
        // really written.
        header->setSourceLanguage(QStringLiteral("XX"));
        header->setTargetLanguage(QStringLiteral("YY"));
        TMXModelObject_TU *tu = addUnit(*m_store, header, 0);
        for (const QString &code : codes)
            addVariant(*m_store, tu, code, code);
        TMXFileGroupLoader &loader = makeLoader();
        QSignalSpy selected(&loader, &TMXFileGroupLoader::defaultLanguagesSelected);

        // Called directly, without a load: the list is built from the variants in the store,
        // whatever put them there.
        loader.resetUniqueLanguagesInCurrentFileSet();

        QStringList list;
        for (const LanguageEntry &entry : loader.uniqueLanguagesInCurrentFileSet())
            list << entry.languageCode;
        QTEST(list, "list");
        QCOMPARE(selected.count(), 1);
        QTEST(selected.at(0).at(0).value<qsizetype>(), "sourcePosition");
        QTEST(selected.at(0).at(1).value<qsizetype>(), "targetPosition");
        QFETCH(qsizetype, sourcePosition);
        QFETCH(qsizetype, targetPosition);
        // For the empty store, value(-1) gives an empty string, so there the header must lose its
        // XX and YY and not keep them.
        QCOMPARE(header->sourceLanguage(), list.value(sourcePosition));
        QCOMPARE(header->targetLanguage(), list.value(targetPosition));
    }

    // Picked German to English in group 0 (the default is English to German), stored at exit;
    // then, as in the next run, a new loader loads a group.
    void theLanguagesPickedComeBackWithTheirGroup_data()
    {
        // The strings in the rows are plain literals; Qt Test stores them as QString, which fits
        // these columns.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");

        QTest::newRow("same group") << "none" << "DE-DE" << "EN-GB";
        // Czech comes before English and moves German from position 1 to 2. The pick is found
        // again only if it was stored by code and not by position.
        QTest::newRow("a language that sorts first joined it") << "czech added" << "DE-DE" << "EN-GB";
        // With German gone the stored pair cannot be restored, so the defaults apply: "en" finds
        // EN-GB, "de" finds nothing, and the target takes the other language, FR-FR.
        QTest::newRow("a picked language left it") << "german gone" << "EN-GB" << "FR-FR";
        QTest::newRow("another group") << "other group" << "EN-GB" << "DE-DE";
        // A choice stored while a load runs must not be kept, so the next loader falls back to the
        // defaults.
        QTest::newRow("stored while a load ran") << "stored while loading" << "EN-GB" << "DE-DE";
    }

    void theLanguagesPickedComeBackWithTheirGroup()
    {
        QFETCH(QString, change);
        const QString first = file(QStringLiteral("a.tmx"));
        setGroups({group(QStringLiteral("Legal"), {first}), group(QStringLiteral("Medical"), {file(QStringLiteral("b.tmx"))})});
        PickedLanguages panel;
        m_reference->setView(&panel);
        makeLoader().loadTMXFileGroup(0);
        QVERIFY(waitForTheLoadToEnd());
        // The reverse of the defaults, set only after the load, so a result of DE-DE to EN-GB can
        // come from nowhere but the stored choice.
        panel.source = QStringLiteral("DE-DE");
        panel.target = QStringLiteral("EN-GB");
        // Starts the same group again and stores the choice before that load can end.
        if (change == u"stored while loading")
            m_loader->loadTMXFileGroup(0);
        m_loader->storeLanguageChoice();
        QVERIFY(waitForTheLoadToEnd());
        m_reference->setView(nullptr);
        // The old loader must be gone before the next one is made, so that only the settings carry
        // anything over to it.
        m_loader.reset();
        // The arrow calls the store's own reset(). With a dot the unique_ptr would delete the
        // store, which m_reference was given a pointer to.
        m_store->reset();

        int position = 0;
        // The file is written again under the same path, so the group in the settings stays the
        // same and only its languages change.
        if (change == u"czech added")
            file(QStringLiteral("a.tmx"), {.languages = {QStringLiteral("cs"), QStringLiteral("en-GB"), QStringLiteral("de-DE")}});
        else if (change == u"german gone")
            file(QStringLiteral("a.tmx"), {.languages = {QStringLiteral("en-GB"), QStringLiteral("fr-FR")}});
        else if (change == u"other group")
            position = 1;
        // Set before the loader is made, as the stored tag would be there at a program start.
        TMXFileGroups::setCurrentTMXFileGroupTag(position);
        TMXFileGroupLoader &next = makeLoader();
        QSignalSpy selected(&next, &TMXFileGroupLoader::defaultLanguagesSelected);
        next.loadTMXFileGroup(position);
        QVERIFY(waitForTheLoadToEnd());

        QCOMPARE(selected.count(), 1);
        const QList<LanguageEntry> &list = next.uniqueLanguagesInCurrentFileSet();
        // Positions are turned back into codes, because the same language can stand at different
        // places: DE-DE is at 1 in the first row and at 2 in the one with Czech.
        QTEST(list.value(selected.at(0).at(0).value<qsizetype>()).languageCode, "source");
        QTEST(list.value(selected.at(0).at(1).value<qsizetype>()).languageCode, "target");
        const QList<TMXModelObject_Header *> headers = TMXModelObject::headersInStore(m_store.get());
        QCOMPARE(headers.size(), 1);
        QTEST(headers.first()->sourceLanguage(), "source");
        QTEST(headers.first()->targetLanguage(), "target");
    }

    void droppedFiles_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("texts");
        const QStringList dropped{QStringLiteral("b 0 en-GB"), QStringLiteral("c 0 en-GB")};
        // The text of group A sorts first, so it can simply be put before the dropped ones.
        QTest::newRow("a plain drop adds") << false << (QStringList{QStringLiteral("a 0 en-GB")} + dropped);
        QTest::newRow("a drop with Shift replaces") << true << dropped;
    }

    void droppedFiles()
    {
        QFETCH(bool, replace);
        setGroups({group(QStringLiteral("A"), {file(QStringLiteral("a.tmx"), {.textPrefix = QStringLiteral("a")})})});
        TMXFileGroupLoader &loader = makeLoader();
        loader.loadTMXFileGroup(0);
        // The load has just begun and the event loop has not run since, so it is surely still
        // going on. The refused file must not turn up in the texts at the end.
        QVERIFY(!loader.loadDroppedTMXFiles({file(QStringLiteral("a2.tmx"))}, replace)); // no drop while loading
        QVERIFY(waitForTheLoadToEnd());

        const QString notes = m_dir->filePath(QStringLiteral("notes.txt"));
        // The file has to exist, so that it is refused for its name and not because it is missing.
        QFile(notes).open(QIODevice::WriteOnly);
        QVERIFY(!loader.loadDroppedTMXFiles({notes, missingFile(QStringLiteral("gone.tmx"))}, replace));
        // A drop with nothing to load changes nothing: the group stays current, even when the drop
        // was meant to replace it.
        QCOMPARE(TMXFileGroups::currentTMXFileGroupTag(), 0);

        // A mixed drop: the two TMX files are taken and the others passed over without refusing
        // the whole. C.TMX shows that the suffix is recognised in capitals too.
        const QStringList paths{file(QStringLiteral("b.tmx"), {.textPrefix = QStringLiteral("b")}), notes,
                                file(QStringLiteral("C.TMX"), {.textPrefix = QStringLiteral("c")}),
                                missingFile(QStringLiteral("gone.tmx"))};
        QVERIFY(loader.loadDroppedTMXFiles(paths, replace));
        // The tag changes when the drop is accepted, before the files are read, for a drop that
        // adds as well as for one that replaces.
        QCOMPARE(TMXFileGroups::currentTMXFileGroupTag(), int(TMXFileGroups::OtherTag));
        QVERIFY(waitForTheLoadToEnd());
        QTEST(texts(QStringLiteral("en-GB")), "texts");
        QCOMPARE(loader.panelTitle(), QStringLiteral("Tarvel"));
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the generated code included below
// must come after its definition.
TARVEL_TEST_CLASS(tst_TMXFileGroupLoader)

#include "tst_TMXFileGroupLoader.moc"
