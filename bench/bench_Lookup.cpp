// Look-up times on a memory as the agent holds it: the file read with the agent's reader, then
// three terms in every search mode through the lookup controller, median of ten runs each,
// and what the prepared texts cost to build and hold.
//
//     bench_Lookup FILE [SOURCE TARGET] [--terms COMMON,RARE,PHRASE] [--modes FIRST-LAST] [--runs N]

#include <lookup/TMXPreparedSearch.h>
#include <lookup/LookupController.h>

#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench_Lookup: %s\n", qPrintable(message));
    std::exit(1);
}

struct Timing
{
    double median = 0;
    qsizetype results = 0;
};

// The value after `option`, taken out of the arguments; `fallback` when it is not there.
QString takeOption(QStringList &args, const QString &option, const QString &fallback)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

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
    if (args.isEmpty())
        fail(QStringLiteral("usage: bench_Lookup FILE [SOURCE TARGET] [--terms COMMON,RARE,PHRASE] [--modes FIRST-LAST] [--runs N]"));

    RecordStore store;
    store.setUndoManager(nullptr);
    auto start = Clock::now();
    const TMXLoadResult loaded = TMXLoad::loadFile(store, args.first(), 0, TMXLoad::Reader::Simple);
    store.processPendingChanges();
    if (loaded.hasError)
        fail(loaded.error.description());
    std::printf("load: %lld units in %.0f ms\n", qlonglong(store.count(store.model().tu())), millisecondsSince(start));
    TMXModelObject::setSourceLanguage(args.value(1, QStringLiteral("en")), &store);
    TMXModelObject::setTargetLanguage(args.value(2, QStringLiteral("de")), &store);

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
        std::printf(" %22s", qPrintable(QStringLiteral("«%1» ms / results").arg(term)));
    std::printf("\n");
    for (int mode = firstMode; mode <= lastMode; ++mode) {
        std::printf("%-4d", mode);
        for (const QString &term : terms) {
            const Timing t = timeLookup(controller, mode, term, runs);
            std::printf(" %12.1f / %8lld", t.median, qlonglong(t.results));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
