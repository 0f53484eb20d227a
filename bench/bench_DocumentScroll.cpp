// What a document window of a large file costs to show and to scroll, opened as the editor opens
// it (the window made and shown while its file is read):
//
//   show     time to the first paint of the units table, to the first paint that shows rows, and
//            to the end of the read;
//   scroll   once the file is read, N page steps down the units table, each painted at once, then
//            a jump to the last row: median and longest step, and how long the rows in view at
//            the end wait for their measured heights;
//   settle   the event loop left to itself for a while, as the heights of all rows are measured
//            in the background.
//
// In each phase, the longest the main thread went without running a 10 ms heartbeat timer.
//
//     bench_DocumentScroll FILE [--pages N] [--settle SECONDS]
//
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or on an X server.

#include "BenchSupport.h"

#include <document/TMXDocument.h>
#include <editor/DocumentWindow.h>
#include <widgets/TextWrappingTable.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Bench::Clock;
using Bench::fail;
using Bench::secondsSince;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

int intArgument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// The longest time between two turns of a 10 ms timer since `restart`.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
    }
    void restart()
    {
        m_longest = {};
        m_start = m_last = m_longestEnded = Clock::now();
        m_timer.start();
    }
    double stopMs()
    {
        beat();
        m_timer.stop();
        return milliseconds(m_longest);
    }
    // When the longest gap ended, after `restart`.
    double longestEndedMs() const { return milliseconds(m_longestEnded - m_start); }
    // Called at every beat as well.
    std::function<void()> onBeat;

private:
    void beat()
    {
        const Clock::time_point now = Clock::now();
        if (now - m_last > m_longest) {
            m_longest = now - m_last;
            m_longestEnded = now;
        }
        m_last = now;
        if (onBeat)
            onBeat();
    }
    QTimer m_timer;
    Clock::time_point m_start;
    Clock::time_point m_last;
    Clock::time_point m_longestEnded;
    Clock::duration m_longest{};
};

// When paints of a widget ended: an event filter sees a paint before it is done, so it posts a
// call that runs once the paint has returned.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { m_painted(); });
        return false;
    }

private:
    std::function<void()> m_painted;
};

QList<int> rowsInView(const TextWrappingTable &table)
{
    const int first = std::max(table.rowAt(0), 0);
    int last = table.rowAt(table.viewport()->height() - 1);
    if (last < 0)
        last = table.model()->rowCount() - 1;
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

bool allMeasured(const TextWrappingTable &table, const QList<int> &rows)
{
    return std::all_of(rows.cbegin(), rows.cend(), [&](int row) { return table.hasCurrentHeightOfRow(row); });
}

qsizetype measuredRows(const TextWrappingTable &table)
{
    qsizetype measured = 0;
    for (int row = 0, rows = table.model()->rowCount(); row < rows; ++row)
        measured += table.hasCurrentHeightOfRow(row) ? 1 : 0;
    return measured;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Shown
{
    DocumentWindow *window = nullptr;
    double firstPaintMs = -1;
    double firstRowsMs = -1;
    double readMs = 0;
    double longestGapMs = 0;
    double longestGapEndedMs = 0;
};

Shown showWhileReading(const QString &path, Heartbeat &heartbeat)
{
    Shown shown;
    auto document = std::make_unique<TMXDocument>();
    TMXDocument *doc = document.get();
    QEventLoop loop;
    QObject::connect(doc, &TMXDocument::importFinished, &loop,
                     [&](TMXDocument::ReadKind, TMXDocument::ReadOutcome outcome) {
                         if (outcome != TMXDocument::ReadOutcome::Read)
                             fail(QStringLiteral("the document did not read %1 whole").arg(path));
                         loop.quit();
                     });
    const auto start = Clock::now();
    heartbeat.restart();
    if (!doc->openTMXFromURL(path))
        fail(QStringLiteral("the document refused to open %1").arg(path));
    shown.window = new DocumentWindow(std::move(document), path);
    TextWrappingTable *table = shown.window->unitsTable();
    PaintWatch watch(table->viewport(), [&] {
        const double at = milliseconds(Clock::now() - start);
        if (shown.firstPaintMs < 0)
            shown.firstPaintMs = at;
        if (shown.firstRowsMs < 0 && table->model() && table->model()->rowCount() > 0)
            shown.firstRowsMs = at;
    });
    shown.window->show();
    loop.exec();
    shown.readMs = secondsSince(start) * 1000;
    shown.longestGapMs = heartbeat.stopMs();
    shown.longestGapEndedMs = heartbeat.longestEndedMs();
    return shown;
}

struct Scrolled
{
    double medianStepMs = 0;
    double longestStepMs = 0;
    double jumpMs = 0;
    double endMeasuredMs = -1; // after the jump, until the rows in view have their heights
    double longestGapMs = 0;
};

Scrolled scroll(TextWrappingTable &table, int pages, Heartbeat &heartbeat)
{
    Scrolled scrolled;
    std::vector<double> steps;
    QScrollBar *bar = table.verticalScrollBar();
    heartbeat.restart();
    QEventLoop loop;
    QTimer stepper;
    stepper.setInterval(16); // a frame
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        const auto start = Clock::now();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        table.viewport()->repaint();
        steps.push_back(milliseconds(Clock::now() - start));
        if (int(steps.size()) == pages) {
            stepper.stop();
            loop.quit();
        }
    });
    stepper.start();
    loop.exec();

    const auto jumped = Clock::now();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    table.viewport()->repaint();
    scrolled.jumpMs = milliseconds(Clock::now() - jumped);
    const QList<int> endRows = rowsInView(table);
    heartbeat.onBeat = [&] {
        if (scrolled.endMeasuredMs < 0 && allMeasured(table, endRows)) {
            scrolled.endMeasuredMs = milliseconds(Clock::now() - jumped);
            loop.quit();
        }
    };
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    heartbeat.onBeat = {};
    scrolled.longestGapMs = heartbeat.stopMs();

    std::sort(steps.begin(), steps.end());
    scrolled.medianStepMs = steps.empty() ? 0 : steps.at(steps.size() / 2);
    scrolled.longestStepMs = steps.empty() ? 0 : steps.back();
    return scrolled;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.at(1).startsWith(QLatin1Char('-')))
        fail(QStringLiteral("usage: bench_DocumentScroll FILE [--pages N] [--settle SECONDS]"));
    const QString path = args.at(1);
    const int pages = std::max(intArgument(args, QStringLiteral("--pages"), 200), 1);
    const int settleSeconds = std::max(intArgument(args, QStringLiteral("--settle"), 5), 0);

    Heartbeat heartbeat;
    const Shown shown = showWhileReading(path, heartbeat);
    TextWrappingTable &table = *shown.window->unitsTable();
    const int rows = table.model()->rowCount();
    std::printf("file %s, %d units, platform %s, window %dx%d\n", qPrintable(path), rows,
                qPrintable(QGuiApplication::platformName()), shown.window->width(), shown.window->height());
    std::printf("show    first paint %.0f ms, first rows painted %.0f ms, read %.0f ms,"
                " longest main-thread gap %.0f ms (ending at %.0f ms)\n",
                shown.firstPaintMs, shown.firstRowsMs, shown.readMs, shown.longestGapMs, shown.longestGapEndedMs);
    std::printf("        rows measured at the end of the read: %lld\n", qlonglong(measuredRows(table)));

    const Scrolled scrolled = scroll(table, pages, heartbeat);
    std::printf("scroll  %d pages: median step %.1f ms, longest %.1f ms; jump to the end %.1f ms,"
                " its rows measured after %.0f ms; longest main-thread gap %.0f ms\n",
                pages, scrolled.medianStepMs, scrolled.longestStepMs, scrolled.jumpMs, scrolled.endMeasuredMs,
                scrolled.longestGapMs);

    heartbeat.restart();
    runFor(settleSeconds * 1000);
    const double settleGap = heartbeat.stopMs();
    std::printf("settle  %d s: rows measured %lld of %d, longest main-thread gap %.0f ms\n", settleSeconds,
                qlonglong(measuredRows(table)), rows, settleGap);

    delete shown.window;
    return 0;
}
