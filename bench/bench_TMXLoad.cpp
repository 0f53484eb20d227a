// Cost of reading a TMX file as the look-up agent does, against a bare single-threaded expat
// pass over the same file, then of writing all its units back. Prints times, throughput, and
// resident memory as a multiple of the file size.
//
//     bench_TMXLoad FILE [--write OUT] [--runs N] [--threads N,N,...]
//
// The load is timed with the body read in parts on each number of threads given (by default
// 1, 2, 4, ... up to the reader's default, the cores), each as a multiple of the bare pass.
// With several runs, each run reads the file bare and then loads it with each number of
// threads, and the best time of each is reported: on a shared machine the best of a few runs
// is the figure that repeats. The cores and the load average are printed with the figures.

#include "BenchSupport.h"

#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXWriter.h>
#include <store/TMX_EventBasedXMLParser.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <expat.h>

namespace {

using Bench::Clock;

constexpr int ReadBufferSize = 1 << 20; // as the reader reads
constexpr double MB = 1e6;

using Bench::fail;
using Bench::secondsSince;
using Bench::statusBytes;

// Reads the file once so that both timed passes find it in the page cache.
void warmUp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const std::unique_ptr<char[]> buffer(new char[ReadBufferSize]);
    while (file.read(buffer.get(), ReadBufferSize) > 0) {
    }
}

// The floor: expat tokenizing the file with a handler that does nothing but count.
struct FloorResult
{
    double seconds = 0;
    qint64 elements = 0;
};

void XMLCALL countElement(void *data, const XML_Char *, const XML_Char **)
{
    ++*static_cast<qint64 *>(data);
}

FloorResult bareExpatPass(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    FloorResult result;
    const auto start = Clock::now();
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &result.elements);
    XML_SetStartElementHandler(parser, countElement);
    for (bool last = false; !last;) {
        void *buffer = XML_GetBuffer(parser, ReadBufferSize);
        const qint64 read = buffer ? file.read(static_cast<char *>(buffer), ReadBufferSize) : -1;
        if (read < 0)
            fail(QStringLiteral("cannot read %1").arg(path));
        last = read == 0;
        if (XML_ParseBuffer(parser, int(read), last) != XML_STATUS_OK)
            fail(QStringLiteral("expat: %1 at line %2")
                     .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))))
                     .arg(qulonglong(XML_GetCurrentLineNumber(parser))));
    }
    XML_ParserFree(parser);
    result.seconds = secondsSince(start);
    return result;
}

TMXModelObject_Header *loadWithSimpleReader(RecordStore &store, const QString &path)
{
    const TMXLoadResult result = TMXLoad::loadFile(store, path, 0, TMXLoad::Reader::Simple);
    store.processPendingChanges();
    if (result.hasError)
        fail(result.error.description());
    if (!result.header)
        fail(QStringLiteral("%1 has no header").arg(path));
    return result.header;
}

// A name beside the input, or in the temporary folder when the input's folder is read-only.
// Named here and removed by name: the writer renames its new file over the target, and a
// QTemporaryFile there left its own empty file behind.
QString temporaryOutput(const QString &input)
{
    const QFileInfo info(input);
    const QString dir = QFileInfo(info.absolutePath()).isWritable() ? info.absolutePath() : QDir::tempPath();
    return QStringLiteral("%1/bench_TMXLoad-%2.tmx").arg(dir).arg(QCoreApplication::applicationPid());
}

void timeWrite(const RecordStore &store, const TMXModelObject_Header &header, const QString &path)
{
    const QList<TMXModelObject_TU *> units = TMXModelObject::unitsInStore(store);
    const auto start = Clock::now();
    QString error;
    if (!TMXWriter::writeFile(path, header, units, &error))
        fail(QStringLiteral("cannot write %1: %2").arg(path, error));
    const double seconds = secondsSince(start);
    const double outMB = QFileInfo(path).size() / MB;
    std::printf("write:  %lld units in %.3f s, %.1f MB written, %.1f MB/s\n", qlonglong(units.size()), seconds, outMB,
                outMB / seconds);
}

struct Arguments
{
    QString input;
    QString output; // empty: a temporary file
    int runs = 1;
    QList<int> threads;
};

QList<int> defaultThreadCounts()
{
    QList<int> counts;
    const int most = TMX_EventBasedXMLParser::defaultReadThreads();
    for (int n = 1; n < most; n *= 2)
        counts << n;
    return counts << most;
}

QList<int> threadCounts(const QString &list)
{
    QList<int> counts;
    for (const QString &item : list.split(u',')) {
        const int n = item.toInt();
        if (n < 1)
            return {};
        counts << n;
    }
    return counts;
}

Arguments parseArguments(const QStringList &args)
{
    const QString usage = QStringLiteral("usage: bench_TMXLoad FILE [--write OUT] [--runs N] [--threads N,N,...]");
    Arguments a;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--write" && i + 1 < args.size())
            a.output = args[++i];
        else if (args[i] == u"--runs" && i + 1 < args.size() && args[i + 1].toInt() > 0)
            a.runs = args[++i].toInt();
        else if (args[i] == u"--threads" && i + 1 < args.size() && !threadCounts(args[i + 1]).isEmpty())
            a.threads = threadCounts(args[++i]);
        else if (a.input.isEmpty() && !args[i].startsWith(u'-'))
            a.input = args[i];
        else
            fail(usage);
    }
    if (a.input.isEmpty())
        fail(usage);
    if (a.threads.isEmpty())
        a.threads = defaultThreadCounts();
    return a;
}

// How busy the machine is: the figures of a shared one are read against it.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QStringLiteral("unknown");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the reader hands its batches to this thread
    const Arguments args = parseArguments(app.arguments());
    const double fileMB = QFileInfo(args.input).size() / MB;
    std::printf("file:   %s, %.1f MB\n", qPrintable(args.input), fileMB);
    std::printf("cores:  %d, load average %s\n", QThread::idealThreadCount(), qPrintable(loadAverage()));

    warmUp(args.input);
    double bestFloor = 0;
    QList<double> bestLoads(args.threads.size(), 0);
    qint64 elements = 0;
    std::unique_ptr<RecordStore> store;
    TMXModelObject_Header *header = nullptr;
    for (int run = 0; run < args.runs; ++run) {
        const FloorResult floor = bareExpatPass(args.input);
        elements = floor.elements;
        bestFloor = run == 0 ? floor.seconds : std::min(bestFloor, floor.seconds);
        std::printf("run %d:  floor %.3f s\n", run + 1, floor.seconds);
        for (qsizetype t = 0; t < args.threads.size(); ++t) {
            TMX_EventBasedXMLParser::setDefaultReadThreads(args.threads[t]);
            store.reset(); // the previous load's records go before the next load is measured
            store = std::make_unique<RecordStore>();
            store->setUndoManager(nullptr); // loading records no undo
            const long rssBefore = statusBytes("VmRSS");
            const auto start = Clock::now();
            header = loadWithSimpleReader(*store, args.input);
            const double seconds = secondsSince(start);
            std::printf("        %2d threads: load %.3f s, %.2f x the floor's time\n", args.threads[t], seconds,
                        seconds / floor.seconds);
            bestLoads[t] = run == 0 ? seconds : std::min(bestLoads[t], seconds);
            if (run > 0 || t > 0)
                continue;
            // Memory after the first load only: later loads reuse what the allocator kept.
            const double rssMB = (statusBytes("VmRSS") - rssBefore) / MB;
            const double peakMB = (statusBytes("VmHWM") - rssBefore) / MB;
            std::printf("memory: resident +%.1f MB (%.2f x file), peak +%.1f MB (%.2f x file)\n", rssMB,
                        rssMB / fileMB, peakMB, peakMB / fileMB);
        }
    }
    TMX_EventBasedXMLParser::setDefaultReadThreads(0);
    const double floorRate = fileMB / bestFloor;
    std::printf("floor:  bare expat %.3f s, %.1f MB/s (%lld elements)\n", bestFloor, floorRate, qlonglong(elements));
    const qsizetype units = store->count(store->model().tu());
    const qsizetype fewest = std::min_element(args.threads.cbegin(), args.threads.cend()) - args.threads.cbegin();
    for (qsizetype t = 0; t < args.threads.size(); ++t) {
        const double load = bestLoads[t];
        std::printf("load:   %2d threads: %lld units in %.3f s, %.1f MB/s, %.0f units/s, %.2f x the floor's time, "
                    "%.2f x as fast as on %d\n",
                    args.threads[t], qlonglong(units), load, fileMB / load, units / load, load / bestFloor,
                    bestLoads[fewest] / load, args.threads[fewest]);
    }
    std::printf("cores:  %d, load average %s\n", QThread::idealThreadCount(), qPrintable(loadAverage()));

    const QString output = args.output.isEmpty() ? temporaryOutput(args.input) : args.output;
    timeWrite(*store, *header, output);
    if (args.output.isEmpty())
        QFile::remove(output);
    return 0;
}
