// Look-up times on a memory as the agent holds it: the file read with the agent's reader, then
// three terms in every search mode through the lookup controller, median of ten runs each,
// and what the prepared texts cost to build and hold: in the background as the agent prepares
// them after a load, against the load's time, and step by step. --threads sets how many threads
// the search data is prepared and searched on (all cores by default); --rg-ms the times another
// tool took per term, to print how many times faster each look-up is.
//
//     bench_Lookup FILE [SOURCE TARGET] [--terms COMMON,RARE,PHRASE] [--modes FIRST-LAST] [--runs N]
//                  [--threads N] [--rg-ms MS,MS,MS]

#include "BenchSupport.h"

#include <lookup/LookupController.h>
#include <lookup/SearchThreads.h>
#include <lookup/TMXPreparedSearch.h>

#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Bench;

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Timing
{
    double median = 0;
    qsizetype results = 0;
};

Timing timeLookup(LookupController &controller, int mode, const QString &term, int runs)
{
    controller.setSearchMode(SearchMode(mode));
    controller.setTermToLookup(term);
    controller.searchTimerFired(); // the look-up the term set off, so none is left waiting
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        controller.doLookup();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], controller.resultList()->arrangedObjects().size()};
}

struct BackgroundPreparation
{
    double milliseconds = 0;
    double longestStall = 0; // the longest this thread's event loop did not turn
};

// As the agent prepares after a load: on threads of its own, while this thread's event loop turns.
BackgroundPreparation prepareInBackground(RecordStore &store, TextCompare::Options options)
{
    TMXPreparedSearch search(&store);
    QEventLoop loop;
    QObject::connect(&search, &TMXPreparedSearch::preparingInBackgroundChanged, &loop, [&] {
        if (!search.isPreparingInBackground())
            loop.quit();
    });
    BackgroundPreparation result;
    auto lastTurn = Clock::now();
    QTimer turns;
    turns.setInterval(5);
    QObject::connect(&turns, &QTimer::timeout, &loop, [&] {
        result.longestStall = std::max(result.longestStall, millisecondsSince(lastTurn));
        lastTurn = Clock::now();
    });
    const auto start = Clock::now();
    turns.start();
    search.prepareInBackground(options);
    loop.exec();
    result.milliseconds = millisecondsSince(start);
    return result;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QStringList terms = takeOption(args, QStringLiteral("--terms"), QStringLiteral("file,Rechnung,please try")).split(u',');
    const QStringList modes = takeOption(args, QStringLiteral("--modes"), QStringLiteral("0-13")).split(u'-');
    const int firstMode = modes.value(0).toInt();
    const int lastMode = std::min(modes.value(1, modes.value(0)).toInt(), SearchModeCount - 1);
    const int runs = std::max(1, takeOption(args, QStringLiteral("--runs"), QStringLiteral("10")).toInt());
    SearchThreads::setCount(takeOption(args, QStringLiteral("--threads"), QString::number(SearchThreads::count())).toInt());
    const QStringList otherToolMs = takeOption(args, QStringLiteral("--rg-ms"), QString()).split(u',', Qt::SkipEmptyParts);
    if (args.isEmpty())
        fail(QStringLiteral("usage: bench_Lookup FILE [SOURCE TARGET] [--terms COMMON,RARE,PHRASE] [--modes FIRST-LAST] "
                            "[--runs N] [--threads N] [--rg-ms MS,MS,MS]"));
    std::printf("cores: %d, search threads: %d\n", QThread::idealThreadCount(), SearchThreads::count());

    RecordStore store;
    store.setUndoManager(nullptr);
    auto start = Clock::now();
    const TMXLoadResult loaded = TMXLoad::loadFile(store, args.first(), 0, TMXLoad::Reader::Simple);
    store.processPendingChanges();
    if (loaded.hasError)
        fail(loaded.error.description());
    const double loading = millisecondsSince(start);
    std::printf("load: %lld units in %.0f ms\n", qlonglong(store.count(store.model().tu())), loading);
    TMXModelObject::setSourceLanguage(args.value(1, QStringLiteral("en")), &store);
    TMXModelObject::setTargetLanguage(args.value(2, QStringLiteral("de")), &store);
    const BackgroundPreparation background = prepareInBackground(store, TextCompare::CaseInsensitive);
    std::printf("prepared in the background (ignoring case, with the word index): %.0f ms, %.2f× the load; "
                "longest stall of this thread: %.0f ms\n",
                background.milliseconds, background.milliseconds / loading, background.longestStall);

    LookupController controller(&store);
    start = Clock::now();
    controller.resetSortDescriptor(); // as the agent starts: every unit, in the store's order
    std::printf("every unit arranged in the store's order: %.0f ms\n", millisecondsSince(start));
    start = Clock::now();
    controller.resultList()->fetch();
    std::printf("fetched and arranged again, as at the end of a load: %.0f ms\n", millisecondsSince(start));
    double preparing = 0;
    for (const auto &[options, name] : {std::pair{TextCompare::Options(TextCompare::CaseInsensitive), "ignoring case"},
                                        std::pair{TextCompare::Options(TextCompare::Exact), "exact"},
                                        std::pair{TextCompare::Options(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive),
                                                  "ignoring case and accents"}}) {
        start = Clock::now();
        controller.preparedSearch()->unitsContaining(TMXPreparedSearch::Field::SourceText, QStringLiteral("x"), options);
        const double ms = millisecondsSince(start);
        preparing += ms;
        std::printf("prepared texts %s: %.0f ms, %.1f MB in all\n", name, ms,
                    controller.preparedSearch()->memoryBytes() / 1e6);
    }
    start = Clock::now();
    controller.preparedSearch()->relevantUnits(QStringLiteral("x"), TextCompare::CaseInsensitive, false);
    const double indexing = millisecondsSince(start);
    preparing += indexing;
    std::printf("word index of the source texts: %.0f ms, %.1f MB in all\n", indexing,
                controller.preparedSearch()->memoryBytes() / 1e6);
    qint64 textBytes = 0;
    for (const TMXModelObject *tu : store.fetch(store.model().tu())) {
        for (const TMXModelObject_TUV *tuv : static_cast<const TMXModelObject_TU *>(tu)->tuvs())
            textBytes += tuv->segView().size() * qint64(sizeof(char16_t));
    }
    std::printf("the texts themselves: %.1f MB (UTF-16)\n", textBytes / 1e6);
    std::printf("prepared in all: %.0f ms, %.1f MB\n\n", preparing, controller.preparedSearch()->memoryBytes() / 1e6);

    std::printf("%-4s", "mode");
    for (const QString &term : terms)
        std::printf(" %30s", qPrintable(QStringLiteral("«%1» ms / results%2").arg(term, otherToolMs.isEmpty() ? "" : " / ×rg")));
    std::printf("\n");
    for (int mode = firstMode; mode <= lastMode; ++mode) {
        std::printf("%-4d", mode);
        for (qsizetype k = 0; k < terms.size(); ++k) {
            const Timing t = timeLookup(controller, mode, terms.at(k), runs);
            if (k < otherToolMs.size())
                std::printf(" %12.1f / %8lld / %5.0f", t.median, qlonglong(t.results), otherToolMs.at(k).toDouble() / t.median);
            else
                std::printf(" %12.1f / %8lld", t.median, qlonglong(t.results));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
