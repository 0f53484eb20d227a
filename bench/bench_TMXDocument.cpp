// Cost of a TMX document against the bare store beneath it, on one file:
//
//   open     the document's read against the full reader's load into a bare store, and the
//            longest the main thread went without running a 10 ms heartbeat timer meanwhile;
//   memory   resident growth of an open document against a store loaded alone (each measured in
//            a process of its own, so that neither reuses what the other freed);
//   save     the document's save against writing the bare store's units and against
//            `tarvel-cli convert` of the same file, and the resident growth during the save.
//
//     bench_TMXDocument FILE [--runs N]
//
// With several runs the best time of each is reported.

#include "BenchSupport.h"

#include <document/TMXDocument.h>
#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXWriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Bench::Clock;
constexpr double MB = 1e6;

using Bench::fail;
using Bench::secondsSince;
using Bench::statusBytes;

// From here on VmHWM is the peak since now.
void resetPeak()
{
    // Writing 5 to this Linux file sets the process's VmHWM back to its current resident size. The
    // byte leaves QFile's buffer when `clear` is destroyed, so the write is made by the time the
    // function returns.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        fail(QStringLiteral("cannot reset the peak resident size"));
}

// Reads the file through once in 1 MiB pieces and drops them, so that the first timed load finds
// it in the page cache and is not charged for the disk.
void warmUp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    while (!file.read(1 << 20).isEmpty()) {
    }
}

// The cast relies on the fetch asking for tu records alone. Units with equal indexes keep the
// order in which the store gave them.
QList<TMXModelObject_TU *> unitsByIndex(const RecordStore &store)
{
    QList<TMXModelObject_TU *> units;
    for (TMXModelObject *r : store.fetch(store.model().tu()))
        units.append(static_cast<TMXModelObject_TU *>(r));
    std::stable_sort(units.begin(), units.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
    return units;
}

// `header` is a bare pointer that goes with the records in `store`, so the two are kept and
// dropped together. Moving the struct leaves the store at its address and the pointer good.
struct StoreLoad
{
    std::unique_ptr<RecordStore> store;
    TMXModelObject_Header *header = nullptr;
    double seconds = 0;
};

// The baseline for opening a document. The store has no undo manager, and its pending changes are
// processed inside the timed span, as in openDocument.
StoreLoad loadBareStore(const QString &path)
{
    StoreLoad load;
    load.store = std::make_unique<RecordStore>();
    load.store->setUndoManager(nullptr);
    const auto start = Clock::now();
    const TMXLoadResult result = TMXLoad::loadFile(*load.store, path, 0, TMXLoad::Reader::Full);
    load.store->processPendingChanges();
    load.seconds = secondsSince(start);
    if (result.hasError)
        fail(result.error.description());
    load.header = result.header;
    return load;
}

struct DocumentOpen
{
    std::unique_ptr<TMXDocument> document;
    double seconds = 0;
    double longestGap = 0; // between two heartbeats, in seconds
};

// Runs an event loop of its own until importFinished arrives, with a timer beating on the same
// thread: whatever keeps the thread from its events delays the beat and shows as a gap.
DocumentOpen openDocument(const QString &path)
{
    DocumentOpen open;
    open.document = std::make_unique<TMXDocument>();
    QEventLoop loop;
    // quit has no effect before loop.exec runs, so this needs the signal to come from the event
    // loop and not from inside openTMXFromURL. With `loop` as context the connection ends when the
    // function returns, and the lambda's references to locals go with it.
    QObject::connect(open.document.get(), &TMXDocument::importFinished, &loop, [&](TMXDocument::ReadKind, TMXDocument::ReadOutcome o) {
        if (o != TMXDocument::ReadOutcome::Read)
            fail(QStringLiteral("the document did not read %1 whole").arg(path));
        loop.quit();
    });
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(10);
    Clock::time_point lastBeat;
    // A beat is due after 10 ms, so a free thread shows a gap of about 10 ms, not 0, and a 70 ms
    // block shows 70 to 80 ms.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        open.longestGap = std::max(open.longestGap, std::chrono::duration<double>(now - lastBeat).count());
        lastBeat = now;
    });
    const auto start = Clock::now();
    lastBeat = start;
    heartbeat.start();
    if (!open.document->openTMXFromURL(path))
        fail(QStringLiteral("the document refused to open %1").arg(path));
    loop.exec();
    open.document->store()->processPendingChanges();
    open.seconds = secondsSince(start);
    heartbeat.stop();
    // No beat closes the last stretch, so it is measured by hand: with the last beat at 500 ms and
    // the pending changes done at 640 ms, 140 ms counts.
    open.longestGap = std::max(open.longestGap, secondsSince(lastBeat));
    return open;
}

// The process id and `what` keep the three outputs and parallel runs apart: process 1234 and
// "store" give bench_TMXDocument-1234-store.tmx.
QString temporaryOutput(const QString &input, const char *what)
{
    const QFileInfo info(input);
    const QString dir = QFileInfo(info.absolutePath()).isWritable() ? info.absolutePath() : QDir::tempPath();
    return QStringLiteral("%1/bench_TMXDocument-%2-%3.tmx").arg(dir).arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
}

// `tarvel-cli convert FILE -o OUT`, as a process of its own, in seconds.
double timeConvert(const QString &input, const QString &output)
{
    // The span covers starting the process as well as its reading and writing. The -1 below waits
    // without a time limit.
    QProcess cli;
    const auto start = Clock::now();
    cli.start(QStringLiteral(TARVEL_CLI_BINARY), {QStringLiteral("convert"), input, QStringLiteral("-o"), output});
    if (!cli.waitForFinished(-1) || cli.exitCode() != 0)
        fail(QStringLiteral("tarvel-cli convert failed: %1").arg(QString::fromLocal8Bit(cli.readAllStandardError())));
    return secondsSince(start);
}

// Resident growth of a store or a document holding the file, measured in this process.
int measureMemory(const QString &what, const QString &path)
{
    const long before = statusBytes("VmRSS");
    // Both are declared outside the branches so that what was loaded is still held when the size
    // is read again.
    StoreLoad store;
    DocumentOpen document;
    if (what == u"store")
        store = loadBareStore(path);
    else
        document = openDocument(path);
    std::printf("%ld\n", statusBytes("VmRSS") - before);
    // _Exit does not flush stdio, so without this the figure could stay in the buffer and the
    // parent would read nothing.
    std::fflush(stdout);
    std::_Exit(0); // the figure is out: nothing to tear down
}

// Starts this same program with --memory and takes the child's whole standard output as one number
// of bytes.
long memoryInOwnProcess(const QString &what, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {path, QStringLiteral("--memory"), what});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        fail(QStringLiteral("the %1 memory run failed: %2").arg(what, QString::fromLocal8Bit(child.readAllStandardError())));
    return child.readAllStandardOutput().trimmed().toLong();
}

struct Arguments
{
    QString input;
    QString memoryOf; // only this figure, for the parent process
    int runs = 1;
};

// A count that is missing or not positive falls through to the usage failure: for `--runs 0` the
// first test fails, and the last one refuses a name that starts with a dash. A second file name
// fails too.
Arguments parseArguments(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: bench_TMXDocument FILE [--runs N]");
    Arguments a;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--runs" && i + 1 < args.size() && args[i + 1].toInt() > 0)
            a.runs = args[++i].toInt();
        else if (args[i] == u"--memory" && i + 1 < args.size())
            a.memoryOf = args[++i];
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    const Arguments args = parseArguments(app.arguments());
    // Must stay before the first printf here, since the parent reads a child's output as a bare
    // number.
    if (!args.memoryOf.isEmpty())
        return measureMemory(args.memoryOf, args.input);

    const double fileMB = QFileInfo(args.input).size() / MB;
    std::printf("file:    %s, %.1f MB\n", qPrintable(args.input), fileMB);
    warmUp(args.input);

    const QString storeOut = temporaryOutput(args.input, "store");
    const QString documentOut = temporaryOutput(args.input, "document");
    const QString convertOut = temporaryOutput(args.input, "convert");
    double bestLoad = 0, bestOpen = 0, bestGap = 0, bestWrite = 0, bestSave = 0, bestConvert = 0;
    double saveGrowthShare = 0;
    qsizetype units = 0;
    for (int run = 0; run < args.runs; ++run) {
        // The first run replaces the starting 0, which std::min would otherwise keep for good.
        const auto best = [run](double &bestSoFar, double seconds) {
            bestSoFar = run == 0 ? seconds : std::min(bestSoFar, seconds);
        };
        {
            // The enclosing block frees this store before the document is opened, so the two are
            // not held at once.
            StoreLoad load = loadBareStore(args.input);
            units = load.store->count(load.store->model().tu());
            // Sorted before the clock starts, so the write time covers the writer alone.
            const QList<TMXModelObject_TU *> all = unitsByIndex(*load.store);
            const auto start = Clock::now();
            if (!TMXWriter::writeFile(storeOut, *load.header, all))
                fail(QStringLiteral("cannot write %1").arg(storeOut));
            const double write = secondsSince(start);
            std::printf("run %d:   store load %.3f s, write %.3f s\n", run + 1, load.seconds, write);
            best(bestLoad, load.seconds);
            best(bestWrite, write);
        }
        {
            DocumentOpen open = openDocument(args.input);
            // The order matters: the resident size is taken with the document open, then the peak
            // is reset, so that VmHWM less `resident` is what the save added. 800 MB before and a
            // peak of 840 MB give +5 %.
            const long resident = statusBytes("VmRSS");
            resetPeak();
            const auto start = Clock::now();
            QString error;
            if (!open.document->saveDocumentAs(documentOut, &error))
                fail(error);
            const double save = secondsSince(start);
            const double growth = double(statusBytes("VmHWM") - resident) / double(resident);
            std::printf("run %d:   document open %.3f s (longest main-thread gap %.0f ms), save %.3f s (peak +%.1f%% "
                        "of %.0f MB resident)\n",
                        run + 1, open.seconds, open.longestGap * 1000, save, growth * 100, resident / MB);
            best(bestOpen, open.seconds);
            bestGap = std::max(bestGap, open.longestGap); // the worst: a stall is what it measures
            best(bestSave, save);
            saveGrowthShare = run == 0 ? growth : std::max(saveGrowthShare, growth);
        }
        const double convert = timeConvert(args.input, convertOut);
        std::printf("run %d:   tarvel-cli convert %.3f s\n", run + 1, convert);
        best(bestConvert, convert);
    }
    for (const QString &path : {storeOut, documentOut, convertOut})
        QFile::remove(path);

    const long storeMemory = memoryInOwnProcess(QStringLiteral("store"), args.input);
    const long documentMemory = memoryInOwnProcess(QStringLiteral("document"), args.input);

    std::printf("units:   %lld\n", qlonglong(units));
    // The ratios divide best times, which may come from different runs.
    std::printf("open:    document %.3f s, bare store %.3f s: %.2f x (goal <= 1.3 x)\n", bestOpen, bestLoad,
                bestOpen / bestLoad);
    std::printf("gap:     longest main-thread gap while opening %.0f ms (goal < 100 ms)\n",
                bestGap * 1000);
    std::printf("save:    document %.3f s; bare store write %.3f s: %.2f x; tarvel-cli convert %.3f s: %.2f x "
                "(goal <= 1.2 x)\n",
                bestSave, bestWrite, bestSave / bestWrite, bestConvert, bestSave / bestConvert);
    std::printf("memory:  save grows resident size by at most %.1f %% (goal < 10 %%)\n", saveGrowthShare * 100);
    std::printf("memory:  document +%.1f MB, store alone +%.1f MB: %.2f x (goal <= 1.2 x)\n", documentMemory / MB,
                storeMemory / MB, double(documentMemory) / double(storeMemory));
    return 0;
}
