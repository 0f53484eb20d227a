/*
 * Loads small generated TMX files through the agent's group loader and checks whether their units
 * came from a stored snapshot or from the file itself. Several tests plant a snapshot that matches
 * its file but holds fewer units, so the number of units in the store tells which source was used.
 * init() builds a fresh folder, store and loader for each test, and cleanup() takes them down
 * again and resets the settings. load() returns once the group is loaded, but a snapshot may be
 * written later than that, so the tests poll for it.
 */
#include "GroupFixtures.h"
#include <TestRunner.h>

#include <agent/TMXFileGroupLoader.h>
#include <agent/TMXFileGroups.h>

#include <foundation/Settings.h>
#include <lookup/LookupController.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <store/TMXSnapshot.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace GroupFixtures;

namespace {
// A snapshot that names the file as it is but holds only its first `units` units: whoever
// takes it shows it by the units it gets.
QByteArray partialSnapshotOf(const QString &path, int units)
{
    RecordStore store;
    store.setUndoManager(nullptr);
    TMXLoad::loadFile(store, path, 0, TMXLoad::Reader::Simple);
    // The header comes from the loaded store, so the file must have been read successfully before
    // this point; first() needs a list that is not empty.
    TMXSnapshot::Encoder encoder(*TMXModelObject::headersInStore(&store).first());
    const QList<TMXModelObject_TU *> all = TMXModelObject::unitsInStore(store);
    // `units` must not exceed the number of units in the file, since first(n) does not clamp.
    for (const TMXModelObject_TU *unit : all.first(units))
        encoder.addUnit(*unit);
    // Identity and checksum describe the whole file on disk, not the units encoded above. That is
    // what lets a one-unit snapshot pass for a three-unit file, until the file is rewritten.
    return encoder.finish(*TMXSnapshot::identityOf(path), *TMXSnapshot::checksumOfFile(path));
}

// Puts `snapshot` where the loader looks for the one belonging to `path`. The folder is made
// first, because opening a file for writing does not create its parents; a short write counts as
// failure.
bool plant(const QString &path, const QByteArray &snapshot)
{
    QFile file(TMXSnapshot::snapshotPathFor(path));
    return QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(snapshot) == snapshot.size();
}

// Gives an empty array when there is no snapshot or it cannot be opened, so callers can poll with
// it before the file exists.
QByteArray snapshotBytes(const QString &path)
{
    QFile file(TMXSnapshot::snapshotPathFor(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The agent's loader with snapshots: a file seen before comes from its snapshot, in its place
// in the group, and the setting turns snapshots off both ways.
class tst_TMXSnapshotLoading : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<LookupController> m_controller;
    std::unique_ptr<QComboBox> m_popup;
    // Holds raw pointers to the store, the controller and the popup, so it is declared after them
    // and destroyed before them.
    std::unique_ptr<TMXFileGroupLoader> m_loader;

    QString file(const QString &name, const TmxFile &content) const
    {
        return writeTmx(m_dir->filePath(name), content);
    }

    // Loads `paths` as a dropped group and runs the event loop until the loader is idle. False
    // means that the drop was refused or that loading took more than 30 seconds.
    bool load(const QStringList &paths)
    {
        return m_loader->loadDroppedTMXFiles(paths, true)
            && QTest::qWaitFor([this] { return !m_loader->isLoadingGroup(); }, 30000);
    }

    // The texts of the store's variants, in the store's order.
    QStringList texts() const
    {
        QStringList result;
        for (const TMXModelObject_TU *unit : TMXModelObject::unitsInStore(*m_store)) {
            for (const TMXModelObject_TUV *tuv : unit->tuvs())
                result << tuv->xml__lang() + u':' + tuv->segValue();
        }
        return result;
    }

    qsizetype units() const { return m_store->count(m_store->model().tu()); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_store = std::make_unique<RecordStore>();
        m_controller = std::make_unique<LookupController>(m_store.get());
        m_popup = std::make_unique<QComboBox>();
        m_loader = std::make_unique<TMXFileGroupLoader>(m_store.get(), m_controller.get(), m_popup.get());
        // Set explicitly, so that the tests do not depend on the default or on a value left behind
        // by another test.
        Settings::shared().setValue(TMXSnapshot::kUseSnapshots, true);
    }

    void cleanup()
    {
        m_loader.reset();
        m_popup.reset();
        m_controller.reset();
        m_store.reset();
        m_dir.reset();
        // The groups and the current group tag are reset too, so that no group carries over into
        // the next test.
        resetSettings({TMXSnapshot::kUseSnapshots, LookupSettings::kTmxFileGroups, AgentSettings::kCurrentTMXFileGroupTag});
    }

    void aFileReadWholeLoadsFromItsSnapshotNextTime()
    {
        const QString path = file(QStringLiteral("memory.tmx"), {.units = 1200});
        QVERIFY(load({path}));
        const QStringList read = texts();
        QCOMPARE(units(), 1200);
        // The snapshot need not be there when load() returns, hence the polling.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(TMXSnapshot::snapshotPathFor(path)), 10000);
        QVERIFY(TMXSnapshot::open(snapshotBytes(path)));

        QVERIFY(load({path}));
        // Loading again replaces the units: 1200 units with two variants each give 2400 texts, and
        // adding to the store would give 4800.
        QCOMPARE(texts(), read);
        // The header must name the TMX file itself, not the snapshot its units came from.
        QCOMPARE(TMXModelObject::headersInStore(m_store.get()).first()->filePath(), path);
    }

    // The first file comes from a snapshot, the second is read; the units keep the group's order.
    void filesOfAGroupKeepTheirOrder()
    {
        const QString first = file(QStringLiteral("first.tmx"), {.units = 3, .textPrefix = QStringLiteral("first")});
        const QString second = file(QStringLiteral("second.tmx"), {.units = 2, .textPrefix = QStringLiteral("second")});
        // The planted snapshot holds one of the three units, so the store gets 1 + 2 units, or six
        // texts. Reading the first file instead would give ten.
        QVERIFY(plant(first, partialSnapshotOf(first, 1)));
        QVERIFY(load({first, second}));
        QCOMPARE(texts(), QStringList({QStringLiteral("en-GB:first 0 en-GB"), QStringLiteral("de-DE:first 0 de-DE"),
                                       QStringLiteral("en-GB:second 0 en-GB"), QStringLiteral("de-DE:second 0 de-DE"),
                                       QStringLiteral("en-GB:second 1 en-GB"), QStringLiteral("de-DE:second 1 de-DE")}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(TMXSnapshot::snapshotPathFor(second)), 10000);
    }

    void aChangedFileIsReadAgain()
    {
        const QString path = file(QStringLiteral("memory.tmx"), {.units = 3});
        QVERIFY(plant(path, partialSnapshotOf(path, 1)));
        // Writing under the same name gives the same path, so the planted snapshot is still found
        // but no longer matches. Four units show that the file was read; taking the old snapshot
        // would give one.
        QVERIFY(file(QStringLiteral("memory.tmx"), {.units = 4}) == path);
        QVERIFY(load({path}));
        QCOMPARE(units(), 4);
        // And its snapshot is made again, for what the file is now.
        QTRY_VERIFY_WITH_TIMEOUT(TMXSnapshot::open(snapshotBytes(path))
                                     && TMXSnapshot::open(snapshotBytes(path))->unitCount == 4, 10000);
    }

    void theSwitchOffReadsAndWritesNoSnapshot()
    {
        Settings::shared().setValue(TMXSnapshot::kUseSnapshots, false);
        const QString planted = file(QStringLiteral("planted.tmx"), {.units = 3});
        const QByteArray snapshot = partialSnapshotOf(planted, 1);
        QVERIFY(plant(planted, snapshot));
        const QString fresh = file(QStringLiteral("fresh.tmx"), {.units = 2});
        QVERIFY(load({planted, fresh}));
        // 3 + 2 units, both files read in full; using the planted snapshot would give 1 + 2.
        QCOMPARE(units(), 5);
        QTest::qWait(200); // time enough for a snapshot to be written, were one to be
        // Compared byte for byte, since reading the file must not replace an existing snapshot
        // either.
        QCOMPARE(snapshotBytes(planted), snapshot);
        QVERIFY(!QFile::exists(TMXSnapshot::snapshotPathFor(fresh)));
    }

    void aBrokenFileGetsNoSnapshot()
    {
        const QString path = file(QStringLiteral("broken.tmx"), {.units = 3, .brokenAfterUnits = true});
        const QString after = file(QStringLiteral("after.tmx"), {.units = 2});
        AlertRecorder alerts;
        QVERIFY(load({path, after}));
        // The three units before the break stay in the store, and the group stops there: the two
        // units of after.tmx are missing, and the single alert names that file.
        QCOMPARE(units(), 3);
        QCOMPARE(alerts.requests.size(), 1);
        QVERIFY2(alerts.requests.first().informativeText.contains(QStringLiteral("not read: after.tmx")),
                 qPrintable(alerts.requests.first().informativeText));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(TMXSnapshot::snapshotPathFor(path)));
    }
};

TARVEL_TEST_CLASS(tst_TMXSnapshotLoading)
#include "tst_TMXSnapshotLoading.moc"
