// The background word count of a document against a bare word-splitting pass, on one file:
//
//   count    a full count of every unit, from its start to the last totals on the main thread,
//            against splitting the same texts (each variant's text without its markup) into
//            words on one thread with nothing else to do;
//   stall    the longest event the main thread handled while counting (the texts are copied
//            there in slices, and the totals arrive there), and the longest it went without
//            running a 1 ms heartbeat timer, which the machine's other work lengthens too;
//   edit     from an edit of one variant to totals that hold it, for a few edits.
//
//     bench_WordCount FILE [--runs N]
//
// With several runs the best count and the worst stall are reported.

#include "BenchSupport.h"

#include <document/TMXAsyncWordCounter.h>
#include <document/TMXDocument.h>
#include <foundation/SortDescriptor.h>
#include <foundation/UndoManager.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>
#include <text/TextMunger.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Bench::Clock;

// Times every event it delivers.
class TimingApplication final : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const auto start = Clock::now();
        const double startCpu = threadCpuSeconds();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestEvent = std::max(longestEvent, std::chrono::duration<double>(Clock::now() - start).count());
        longestEventCpu = std::max(longestEventCpu, threadCpuSeconds() - startCpu);
        return handled;
    }
    void resetTimes() { longestEvent = longestEventCpu = 0; }

    // In seconds: as the clock goes, and of the main thread's own processor time, which the
    // machine's other work does not lengthen.
    double longestEvent = 0;
    double longestEventCpu = 0;

private:
    static double threadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
};
using Bench::fail;
using Bench::secondsSince;

std::unique_ptr<TMXDocument> openDocument(const QString &path)
{
    auto document = std::make_unique<TMXDocument>();
    QEventLoop loop;
    QObject::connect(document.get(), &TMXDocument::importFinished, &loop,
                     [&](TMXDocument::ReadKind, TMXDocument::ReadOutcome outcome) {
                         if (outcome != TMXDocument::ReadOutcome::Read)
                             fail(QStringLiteral("the document did not read %1 whole").arg(path));
                         loop.quit();
                     });
    if (!document->openTMXFromURL(path))
        fail(QStringLiteral("the document refused to open %1").arg(path));
    loop.exec();
    document->store()->processPendingChanges();
    return document;
}

std::vector<QString> textsOf(TMXDocument &document)
{
    std::vector<QString> texts;
    for (const TMXModelObject_TU *tu : document.allTUs()) {
        for (const TMXModelObject_TUV *tuv : tu->tuvs()) {
            QString scratch;
            texts.push_back(tuv->segViewWithoutMarkup(scratch).toString());
        }
    }
    return texts;
}

struct BarePass
{
    qint64 words = 0;
    qint64 characters = 0;
    double seconds = 0;
};

BarePass splitWords(const std::vector<QString> &texts)
{
    BarePass pass;
    const auto start = Clock::now();
    for (const QString &text : texts) {
        pass.words += TextMunger::runningWordCount(text);
        pass.characters += text.size();
    }
    pass.seconds = secondsSince(start);
    return pass;
}

// The longest gap between two beats of a 1 ms timer while it runs.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
    }
    void start()
    {
        m_longest = 0;
        m_overTen = 0;
        m_last = Clock::now();
        m_timer.start();
    }
    double stop()
    {
        beat();
        m_timer.stop();
        return m_longest;
    }

private:
    void beat()
    {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double>(now - m_last).count();
        m_longest = std::max(m_longest, gap);
        m_overTen += gap >= 0.010;
        m_last = now;
    }
    QTimer m_timer;
    Clock::time_point m_last;
    double m_longest = 0;
    int m_overTen = 0;

public:
    // Gaps of 10 ms or more since the start.
    int overTen() const { return m_overTen; }
};

void waitUntilCounted(TMXAsyncWordCounter &counter)
{
    if (!counter.isCounting())
        return;
    QEventLoop loop;
    QObject::connect(&counter, &TMXAsyncWordCounter::countingChanged, &loop, [&](bool counting) {
        if (!counting)
            loop.quit();
    });
    loop.exec();
}

struct FullCount
{
    double seconds = 0;
    double longestStall = 0;
    int stallsOverTen = 0;
    double longestEvent = 0;
    double longestEventCpu = 0;
};

FullCount countAll(TimingApplication &app, TMXAsyncWordCounter &counter, Heartbeat &heartbeat, const BarePass &expected)
{
    FullCount count;
    app.resetTimes();
    heartbeat.start();
    const auto start = Clock::now();
    counter.recount();
    waitUntilCounted(counter);
    count.seconds = secondsSince(start);
    count.longestStall = heartbeat.stop();
    count.stallsOverTen = heartbeat.overTen();
    count.longestEvent = app.longestEvent;
    count.longestEventCpu = app.longestEventCpu;
    const WordCounts totals = counter.fileCounts();
    if (totals.words != expected.words || totals.characters != expected.characters)
        fail(QStringLiteral("the count gave %1 words, %2 characters; the bare pass %3 and %4")
                 .arg(totals.words)
                 .arg(totals.characters)
                 .arg(expected.words)
                 .arg(expected.characters));
    return count;
}

// From the edit to totals that hold it, in seconds.
double timeEdit(TMXDocument &document, TMXAsyncWordCounter &counter, TMXModelObject_TU *tu, const QString &text)
{
    TMXModelObject_TUV *tuv = tu->tuvs().last();
    QString scratch;
    const qint64 before = counter.fileCounts().characters;
    const qint64 expected = before - tuv->segViewWithoutMarkup(scratch).size() + text.size();
    QEventLoop loop;
    QObject::connect(&counter, &TMXAsyncWordCounter::countsChanged, &loop, [&] {
        if (counter.fileCounts().characters == expected)
            loop.quit();
    });
    const auto start = Clock::now();
    document.undoManager()->beginUndoGrouping();
    tuv->setValue(u"segValue", text);
    document.undoManager()->endUndoGrouping();
    loop.exec();
    return secondsSince(start);
}

struct Arguments
{
    QString input;
    int runs = 1;
};

Arguments parseArguments(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: bench_WordCount FILE [--runs N]");
    Arguments a;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--runs" && i + 1 < args.size() && args[i + 1].toInt() > 0)
            a.runs = args[++i].toInt();
        else if (a.input.isEmpty() && !args[i].startsWith(u'-'))
            a.input = args[i];
        else
            fail(usage);
    }
    if (a.input.isEmpty())
        fail(usage);
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    TimingApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    const Arguments args = parseArguments(app.arguments());
    std::printf("file:    %s, %.1f MB\n", qPrintable(args.input), QFileInfo(args.input).size() / 1e6);

    const std::unique_ptr<TMXDocument> document = openDocument(args.input);
    const QList<TMXModelObject_TU *> units = document->allTUs();
    if (units.isEmpty())
        fail(QStringLiteral("the file has no units"));
    // The window's list of units, whose arranged units are the displayed ones.
    RecordListController displayed(document->store(), document->store()->model().tu());
    displayed.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});

    auto *counter = new TMXAsyncWordCounter(document.get());
    counter->setDisplayedUnits(&displayed);
    waitUntilCounted(*counter);

    const std::vector<QString> texts = textsOf(*document);
    Heartbeat heartbeat;
    // What the machine alone does to the heartbeat, for comparison.
    heartbeat.start();
    QEventLoop idle;
    QTimer::singleShot(2000, &idle, &QEventLoop::quit);
    idle.exec();
    const double idleStall = heartbeat.stop();
    double bestBare = 0, bestCount = 0, worstStall = 0, worstEvent = 0, worstEventCpu = 0;
    for (int run = 0; run < args.runs; ++run) {
        const BarePass bare = splitWords(texts);
        const FullCount count = countAll(app, *counter, heartbeat, bare);
        std::printf("run %d:   bare word splitting %.3f s, full count %.3f s (longest main-thread event %.1f ms, "
                    "%.1f ms of processor time; heartbeat gap %.1f ms, %d of 10 ms or more)\n",
                    run + 1, bare.seconds, count.seconds, count.longestEvent * 1000, count.longestEventCpu * 1000,
                    count.longestStall * 1000, count.stallsOverTen);
        bestBare = run == 0 ? bare.seconds : std::min(bestBare, bare.seconds);
        bestCount = run == 0 ? count.seconds : std::min(bestCount, count.seconds);
        worstStall = std::max(worstStall, count.longestStall);
        worstEvent = std::max(worstEvent, count.longestEvent);
        worstEventCpu = std::max(worstEventCpu, count.longestEventCpu);
    }

    const int edits = 5;
    double worstEdit = 0;
    app.resetTimes();
    heartbeat.start();
    for (int i = 0; i < edits; ++i) {
        TMXModelObject_TU *tu = units.at(units.size() * (2 * i + 1) / (2 * edits));
        worstEdit = std::max(worstEdit, timeEdit(*document, *counter, tu, QStringLiteral("edited text number %1 with some more words").arg(i)));
    }
    const double editStall = heartbeat.stop();

    std::printf("units:   %lld, variants %lld, words %lld\n", qlonglong(units.size()), qlonglong(texts.size()),
                qlonglong(counter->fileCounts().words));
    std::printf("count:   full count %.3f s, bare word splitting %.3f s: %.2f x (goal <= 1.5 x)\n", bestCount, bestBare,
                bestCount / bestBare);
    std::printf("stall:   longest main-thread event while counting %.1f ms, %.1f ms of processor time (goal < 10 ms); "
                "longest heartbeat gap %.1f ms, %.1f ms while idle for 2 s\n",
                worstEvent * 1000, worstEventCpu * 1000, worstStall * 1000, idleStall * 1000);
    std::printf("edit:    totals updated at most %.3f s after an edit of one variant, of %d (goal <= 0.6 s); "
                "longest main-thread event %.1f ms, heartbeat gap %.1f ms\n",
                worstEdit, edits, app.longestEvent * 1000, editStall * 1000);
    return 0;
}
