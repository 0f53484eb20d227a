// How long the look-up agent's loader keeps the main thread's event loop waiting while it loads a
// TMX file as a group, as a dropped file is loaded, with the lookup controller and its result
// list but without the panel: a 10 ms timer measures every wait, and the longest while the file
// is read and from the end of the reading until the search is prepared are printed, with each
// wait of that end over 20 ms. With --term, a look-up of the term in the mode waits for the end
// of the load, as one typed during it does. Run with QT_QPA_PLATFORM=offscreen:
//
//     bench_GroupLoad FILE [--runs N] [--term TERM] [--mode MODE]

#include "BenchSupport.h"

#include <agent/TMXFileGroupLoader.h>
#include <lookup/SearchMode.h>
#include <lookup/LookupController.h>

#include <store/RecordListController.h>
#include <store/RecordStore.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Bench;

namespace {
constexpr int kProbeInterval = 10; // ms

struct Waits
{
    qint64 longestWhileReading = 0;
    qint64 longestAtTheEnd = 0;
    QList<qint64> atTheEnd; // over 20 ms, in their order
    qint64 readMs = 0;
    qint64 preparedMs = 0;
    qsizetype results = 0;
};

Waits loadOnce(const QString &path, const QString &term, int mode)
{
    RecordStore store;
    LookupController controller(&store);
    QComboBox popup;
    TMXFileGroupLoader loader(&store, &controller, &popup);
    Waits waits;
    QElapsedTimer clock;
    QElapsedTimer sinceProbe;
    bool readingOver = false;
    bool done = false;
    QObject::connect(&loader, &TMXFileGroupLoader::uniqueLanguagesInCurrentFileSetChanged, [&] {
        if (!readingOver && waits.readMs == 0 && clock.isValid()) {
            readingOver = true;
            waits.readMs = clock.elapsed();
        }
    });
    QTimer probe;
    probe.setInterval(kProbeInterval);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 wait = std::max<qint64>(0, sinceProbe.restart() - kProbeInterval);
        if (!readingOver) {
            waits.longestWhileReading = std::max(waits.longestWhileReading, wait);
            return;
        }
        waits.longestAtTheEnd = std::max(waits.longestAtTheEnd, wait);
        if (wait > 20)
            waits.atTheEnd.append(wait);
        if (!loader.isLoadingGroup() && !controller.isLoadingTMX() && !controller.isPreparingSearch()) {
            waits.preparedMs = clock.elapsed();
            done = true;
        }
    });
    clock.start();
    sinceProbe.start();
    probe.start();
    if (!loader.loadDroppedTMXFiles({path}, true))
        fail(QStringLiteral("%1 is no TMX file to load").arg(path));
    if (!term.isEmpty()) {
        controller.setSearchMode(searchModeFromNumber(mode).value_or(SearchMode::SourceContainsIgnoringCase));
        controller.setTermToLookup(term);
        controller.doLookup(); // waits for the end of the load
    }
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waits.results = controller.resultList()->arrangedObjects().size();
    return waits;
}
} // namespace

int main(int argc, char **argv)
{
    // The loader keeps the current group in the settings: these go to a folder of their own.
    QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int runs = std::max(1, takeOption(args, QStringLiteral("--runs"), QStringLiteral("1")).toInt());
    const QString term = takeOption(args, QStringLiteral("--term"), QString());
    const int mode = takeOption(args, QStringLiteral("--mode"), QStringLiteral("0")).toInt();
    if (args.isEmpty())
        fail(QStringLiteral("usage: bench_GroupLoad FILE [--runs N] [--term TERM] [--mode MODE]"));

    for (int run = 0; run < runs; ++run) {
        const Waits waits = loadOnce(args.first(), term, mode);
        QStringList end;
        for (const qint64 wait : waits.atTheEnd)
            end << QString::number(wait);
        std::printf("read in %lld ms, prepared after %lld ms, %lld results; longest wait while reading %lld ms, "
                    "at the end %lld ms (waits over 20 ms at the end: %s)\n",
                    waits.readMs, waits.preparedMs, qlonglong(waits.results), waits.longestWhileReading,
                    waits.longestAtTheEnd, end.isEmpty() ? "none" : qPrintable(end.join(QStringLiteral(", "))));
        std::fflush(stdout);
    }
    return 0;
}
