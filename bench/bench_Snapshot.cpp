// What a snapshot buys the look-up agent on a file seen before, in one run: the file read as TMX
// against the same records rebuilt from its snapshot, first into a bare store, then through the
// agent's loader with a look-up of a term (the time from the request until the results are
// there, the search prepared), with the snapshot's size, the time to sum the file's bytes, and
// the ratios, and the longest wait of the event loop during each load. The results of both
// loads must be the same. Run with QT_QPA_PLATFORM=offscreen:
//
//     bench_Snapshot FILE [--term TERM] [--mode MODE]

#include "BenchSupport.h"

#include <agent/TMXFileGroupLoader.h>
#include <foundation/Settings.h>
#include <lookup/LookupController.h>
#include <lookup/SearchMode.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXSnapshot.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <functional>

namespace {
struct Ready
{
    double loadedSeconds = 0;   // the records are in the store
    double resultsSeconds = 0;  // the results of the term are there, the search prepared
    QStringList results;        // what was found: the units' source and target texts
    qint64 longestWaitMs = 0;   // of the event loop, until the records are in the store
};

constexpr int kProbeInterval = 10; // ms

// A group load of the file through the agent's loader with a look-up typed at once; `thenWait`
// runs before the loader goes (which would stop a snapshot being written).
Ready loadAndLookUp(const QString &path, const QString &term, SearchMode mode, const std::function<void()> &thenWait)
{
    RecordStore store;
    LookupController controller(&store);
    QComboBox popup;
    TMXFileGroupLoader loader(&store, &controller, &popup);
    Ready ready;
    QElapsedTimer sinceProbe;
    QTimer probe;
    probe.setInterval(kProbeInterval);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ready.longestWaitMs = std::max<qint64>(ready.longestWaitMs, sinceProbe.restart() - kProbeInterval);
    });
    sinceProbe.start();
    probe.start();
    const Bench::Clock::time_point start = Bench::Clock::now();
    if (!loader.loadDroppedTMXFiles({path}, true))
        Bench::fail(QStringLiteral("%1 is no TMX file to load").arg(path));
    controller.setSearchMode(mode);
    controller.setTermToLookup(term);
    controller.doLookup(); // waits for the end of the load
    while (loader.isLoadingGroup() || controller.isLoadingTMX())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ready.loadedSeconds = Bench::secondsSince(start);
    probe.stop();
    while (controller.isPreparingSearch())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    ready.resultsSeconds = Bench::secondsSince(start);
    for (void *object : controller.resultList()->arrangedObjects()) {
        const auto *unit = static_cast<const TMXModelObject *>(object);
        ready.results << unit->value(u"sourceLanguageText").toString() + u'\t' + unit->value(u"targetLanguageText").toString();
    }
    thenWait();
    return ready;
}

// Until the snapshot the loader writes in the background is there.
double waitForSnapshot(const QString &path)
{
    const Bench::Clock::time_point start = Bench::Clock::now();
    while (!QFileInfo::exists(TMXSnapshot::snapshotPathFor(path))) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (Bench::secondsSince(start) > 600)
            Bench::fail(QStringLiteral("no snapshot was written"));
    }
    return Bench::secondsSince(start);
}

double readIntoStore(const QString &path, qsizetype &units)
{
    RecordStore store;
    store.setUndoManager(nullptr);
    const Bench::Clock::time_point start = Bench::Clock::now();
    if (TMXLoad::loadFile(store, path, 0, TMXLoad::Reader::Simple).hasError)
        Bench::fail(QStringLiteral("%1 does not read whole").arg(path));
    const double seconds = Bench::secondsSince(start);
    units = store.count(store.model().tu());
    return seconds;
}

double rebuildIntoStore(const QString &path, qsizetype &units, double &opened)
{
    RecordStore store;
    store.setUndoManager(nullptr);
    const Bench::Clock::time_point start = Bench::Clock::now();
    QFile file(TMXSnapshot::snapshotPathFor(path));
    if (!file.open(QIODevice::ReadOnly))
        Bench::fail(QStringLiteral("no snapshot to open"));
    const uchar *map = file.map(0, file.size());
    const std::optional<TMXSnapshot::Contents> contents
        = map ? TMXSnapshot::open(QByteArrayView(map, file.size())) : std::nullopt;
    if (!contents)
        Bench::fail(QStringLiteral("the snapshot does not open"));
    opened = Bench::secondsSince(start);
    TMXSnapshot::Rebuilder rebuilder(*contents, store, path);
    while (rebuilder.addUnits(4096)) {
    }
    const double seconds = Bench::secondsSince(start);
    units = store.count(store.model().tu());
    return seconds;
}
} // namespace

int main(int argc, char **argv)
{
    // Settings and the cache go to folders of their own, so the first load finds no snapshot.
    QTemporaryDir configuration;
    QTemporaryDir cache;
    qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QStringList args = app.arguments().mid(1);
    const QString term = Bench::takeOption(args, QStringLiteral("--term"), QStringLiteral("report"));
    const SearchMode mode = searchModeFromNumber(Bench::takeOption(args, QStringLiteral("--mode"), QStringLiteral("0")).toInt())
                                .value_or(SearchMode::SourceContainsIgnoringCase);
    if (args.isEmpty())
        Bench::fail(QStringLiteral("usage: bench_Snapshot FILE [--term TERM] [--mode MODE]"));
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    Settings::shared().setValue(TMXSnapshot::kUseSnapshots, true);

    double writtenAfter = 0;
    const Ready fromTmx = loadAndLookUp(path, term, mode, [&] { writtenAfter = waitForSnapshot(path); });
    const Ready fromSnapshot = loadAndLookUp(path, term, mode, [] {});
    if (fromSnapshot.results != fromTmx.results)
        Bench::fail(QStringLiteral("the results differ: %1 from TMX, %2 from the snapshot")
                        .arg(fromTmx.results.size())
                        .arg(fromSnapshot.results.size()));

    qsizetype unitsRead = 0;
    qsizetype unitsRebuilt = 0;
    const double read = readIntoStore(path, unitsRead);
    double opened = 0;
    const double rebuilt = rebuildIntoStore(path, unitsRebuilt, opened);
    if (unitsRead != unitsRebuilt)
        Bench::fail(QStringLiteral("%1 units read, %2 rebuilt").arg(unitsRead).arg(unitsRebuilt));

    const Bench::Clock::time_point sumStart = Bench::Clock::now();
    if (!TMXSnapshot::checksumOfFile(path))
        Bench::fail(QStringLiteral("cannot sum %1").arg(path));
    const double sum = Bench::secondsSince(sumStart);

    const double fileSize = double(QFileInfo(path).size());
    const double snapshotSize = double(QFileInfo(TMXSnapshot::snapshotPathFor(path)).size());
    std::printf("file: %.0f MB, %lld units; snapshot: %.0f MB (%.2fx the file), written %.2f s after the results\n",
                fileSize / 1e6, qlonglong(unitsRead), snapshotSize / 1e6, snapshotSize / fileSize, writtenAfter);
    std::printf("into a store: TMX %.2f s, snapshot %.2f s (%.1fx faster; of it %.2f s to map and check the snapshot)\n",
                read, rebuilt, read / rebuilt, opened);
    std::printf("checksum of the file: %.2f s (%.2f GB/s), %.2fx the snapshot load\n", sum, fileSize / sum / 1e9,
                sum / rebuilt);
    std::printf("agent, term \"%s\" (%lld results): from TMX loaded %.2f s, results %.2f s; from the snapshot "
                "loaded %.2f s, results %.2f s (%.1fx and %.1fx faster)\n",
                qPrintable(term), qlonglong(fromTmx.results.size()), fromTmx.loadedSeconds, fromTmx.resultsSeconds,
                fromSnapshot.loadedSeconds, fromSnapshot.resultsSeconds, fromTmx.loadedSeconds / fromSnapshot.loadedSeconds,
                fromTmx.resultsSeconds / fromSnapshot.resultsSeconds);
    std::printf("longest wait of the event loop while loading: %lld ms from TMX, %lld ms from the snapshot\n",
                fromTmx.longestWaitMs, fromSnapshot.longestWaitMs);
    return 0;
}
