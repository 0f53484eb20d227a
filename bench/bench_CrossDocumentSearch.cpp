// The search across open documents on two open documents of one large file: the time from the
// search until the window shows all its hits, for terms that find many, some and no variants.
//
//     bench_CrossDocumentSearch FILE [RUNS]

#include "BenchSupport.h"

#include <document/CrossDocumentHits.h>
#include <document/TMXDocument.h>
#include <editor/CrossDocumentSearchWindow.h>
#include <editor/DocumentWindow.h>

#include <QApplication>
#include <QEventLoop>
#include <QTableView>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Blocks in a local event loop until the read has ended, so the caller gets a window that owns a
// fully read document. A failed open or read goes to Bench::fail instead.
std::unique_ptr<DocumentWindow> openWindow(const QString &path)
{
    auto document = std::make_unique<TMXDocument>();
    QString error;
    if (!document->openTMXFromURL(path, &error))
        Bench::fail(error);
    QEventLoop loop;
    // Starts as Failed, so only an importFinished that reports Read gets past the check after the
    // loop.
    TMXDocument::ReadOutcome outcome = TMXDocument::ReadOutcome::Failed;
    // The lambda writes to locals by reference. With the loop as context object, the connection
    // ends when this function returns, so a later importFinished cannot reach them.
    QObject::connect(document.get(), &TMXDocument::importFinished, &loop,
                     [&](TMXDocument::ReadKind, TMXDocument::ReadOutcome read) {
                         outcome = read;
                         loop.quit();
                     });
    loop.exec();
    if (outcome != TMXDocument::ReadOutcome::Read)
        Bench::fail(QStringLiteral("%1 was not read").arg(path));
    return std::make_unique<DocumentWindow>(std::move(document));
}

// From the search until the table has drawn the hits it shows; all hits are in its model then.
double secondsUntilShown(CrossDocumentSearchWindow &search, const CrossDocumentSearchSpec &spec)
{
    // Set before the clock starts, so only the search and its display are timed.
    search.setSearchSpec(spec);
    const Bench::Clock::time_point start = Bench::Clock::now();
    search.updateSpecs();
    // repaint() paints before it returns, whereas update() would only schedule a paint, so the
    // drawing falls within the measured time.
    search.resultsTable()->viewport()->repaint();
    QCoreApplication::processEvents();
    return Bench::secondsSince(start);
}
} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication is constructed, which picks the platform then. It replaces any
    // value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        Bench::fail(QStringLiteral("usage: bench_CrossDocumentSearch FILE [RUNS]"));
    const QString path = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for text that is not a number, which becomes 1 run, so the list of times is
    // never empty below.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    const Bench::Clock::time_point reading = Bench::Clock::now();
    std::vector<std::unique_ptr<DocumentWindow>> windows;
    windows.push_back(openWindow(path));
    windows.push_back(openWindow(path));
    std::printf("two documents of %lld units read in %.1f s, resident %.0f MiB\n",
                qlonglong(windows.front()->document()->allTUs().size()), Bench::secondsSince(reading),
                Bench::statusBytes("VmRSS") / 1048576.0);

    // Captures the window list by reference. The list is declared before the search window and so
    // is destroyed after it.
    CrossDocumentSearchWindow search([&windows] {
        QList<DocumentWindow *> open;
        for (const auto &window : windows)
            open.append(window.get());
        return open;
    });
    // Shown and its events handled before any case runs, so the first search does not pay for
    // opening the window.
    search.resize(1000, 700);
    search.show();
    QCoreApplication::processEvents();

    const QList<std::pair<const char *, CrossDocumentSearchSpec>> cases = {
        {"nearly every variant", {QStringLiteral("e"), false, {}}},
        {"many hits, case and diacritics ignored", {QStringLiteral("the"), false, {}}},
        {"some hits, case and diacritics ignored", {QStringLiteral("Datei"), false, {}}},
        {"diacritics ignored: ete finds its accented forms", {QStringLiteral("ete"), false, {}}},
        {"Japanese", {QStringLiteral("ファイル"), false, {}}},
        {"exact", {QStringLiteral("Datei"), true, {}}},
        {"one language", {QStringLiteral("the"), false, QStringLiteral("English (EN)")}},
        {"no hit", {QStringLiteral("zzyzx"), false, {}}},
    };
    std::printf("the scan runs on up to %d threads\n", QThreadPool::globalInstance()->maxThreadCount());
    std::printf("%-50s %10s %9s %9s   (goal: all hits shown in at most 1.5 s)\n", "search", "hits", "median s",
                "worst s");
    for (const auto &[name, spec] : cases) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
            times.push_back(secondsUntilShown(search, spec));
        // Sorted so that the middle element is the median and the last the worst: 5 runs take
        // index 2, the third fastest, and 4 runs also take index 2, the slower of the middle two.
        std::sort(times.begin(), times.end());
        // The hit count is that of the last run.
        std::printf("%-50s %10lld %9.3f %9.3f\n", name, qlonglong(search.hits()->size()), times[times.size() / 2],
                    times.back());
    }
    std::printf("resident %.0f MiB, peak %.0f MiB\n", Bench::statusBytes("VmRSS") / 1048576.0,
                Bench::statusBytes("VmHWM") / 1048576.0);
    return 0;
}
