// What a click on a results column's header costs: every unit of a memory in the result list,
// ordered by its source text, by its target text (shortest first, then alphabetically) and back
// to the store's order, median of five runs each.
//
//     bench_ResultOrdering FILE [SOURCE TARGET] [--term TERM]

#include <lookup/TMXTextLengthSortDescriptor.h>
#include <lookup/LookupController.h>

#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's times in the order they were measured.
// `times` must not be empty: for five runs the index is 5 / 2 = 2, the third smallest, while an
// even count gives the upper of the two middle values.
double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Median time of changing `list` from the order `back` to `ordering`; the list is left in
// `ordering`.
double timeOrdering(RecordListController &list, const QList<SortDescriptor> &ordering, const QList<SortDescriptor> &back)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        // Outside the timed span: without this return, every run after the first would ask for the
        // order the list already has.
        list.setSortDescriptors(back);
        const auto start = Clock::now();
        list.setSortDescriptors(ordering);
        times.push_back(millisecondsSince(start));
    }
    return medianOf(times);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString term;
    // Option and value are both taken out, wherever they stand, so that what remains is FILE,
    // SOURCE and TARGET by position. A `--term` with nothing after it is not matched and stays
    // among them.
    if (const qsizetype at = args.indexOf(QStringLiteral("--term")); at >= 0 && at + 1 < args.size()) {
        term = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_ResultOrdering FILE [SOURCE TARGET] [--term TERM]\n");
        return 1;
    }
    RecordStore store;
    store.setUndoManager(nullptr);
    const TMXLoadResult loaded = TMXLoad::loadFile(store, args.first(), 0, TMXLoad::Reader::Simple);
    store.processPendingChanges();
    if (loaded.hasError) {
        std::fprintf(stderr, "bench_ResultOrdering: %s\n", qPrintable(loaded.error.description()));
        return 1;
    }
    // Each language has its own default: with SOURCE alone given, the target is still "de".
    TMXModelObject::setSourceLanguage(args.value(1, QStringLiteral("en")), &store);
    TMXModelObject::setTargetLanguage(args.value(2, QStringLiteral("de")), &store);

    LookupController controller(&store);
    controller.resetSortDescriptor();
    controller.setTermToLookup(term);
    // Called directly, since main never enters the event loop that would let a timer fire.
    controller.searchTimerFired();
    RecordListController &list = *controller.resultList();
    // A copy, taken before the timings replace the list's order; it serves as their starting point
    // and, last, as the order timed.
    const QList<SortDescriptor> modeOrder = list.sortDescriptors();
    std::printf("%lld results of %lld units\n", qlonglong(list.arrangedObjects().size()),
                qlonglong(store.count(store.model().tu())));
    using Side = TMXTextLengthSortDescriptor::Side;
    const QList<SortDescriptor> bySource{SortDescriptor(std::make_shared<TMXTextLengthSortDescriptor>(Side::Source))};
    const QList<SortDescriptor> byTarget{SortDescriptor(std::make_shared<TMXTextLengthSortDescriptor>(Side::Target))};
    std::printf("by source text: %.1f ms\n", timeOrdering(list, bySource, modeOrder));
    std::printf("by target text: %.1f ms\n", timeOrdering(list, byTarget, modeOrder));
    // The roles are swapped here: each run starts from the source text order, untimed, and the
    // return to `modeOrder` is timed.
    std::printf("back to the store's order: %.1f ms\n", timeOrdering(list, modeOrder, bySource));
    return 0;
}
