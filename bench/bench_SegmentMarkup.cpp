// Cost of writing one segment whose tags nest deep or fail to pair, with recorded tags and
// with guessed ones, and of keeping tags through an edit. The size doubles from row to row:
// linear work doubles its time, quadratic work quadruples it.
//
//     bench_SegmentMarkup [--from N] [--rows R] [--runs N]

#include <store/TMXSegmentMarkup.h>
#include <store/TMXSegmentText.h>
#include <store/TMXXmlOutput.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using Tag = TMXSegmentMarkup::Tag;

// Every run from a "<" to the next ">".
QList<Tag> everyTagRun(QStringView text)
{
    QList<Tag> runs;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        const qsizetype end = text.indexOf(u'>', at);
        if (end < 0)
            break;
        runs.append({uint32_t(at), uint32_t(end + 1 - at)});
        at = end;
    }
    return runs;
}

// The best of `runs` timings of `work`, in seconds.
double best(int runs, const std::function<void()> &work)
{
    double fastest = 1e300;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        work();
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return fastest;
}

struct Case
{
    const char *name;
    QString (*text)(int n);
    bool known; // every "<...>" run a recorded tag, or the tags guessed
};

QString deep(int n)
{
    return QStringLiteral("<hi >").repeated(n) + u'x' + QStringLiteral("</hi>").repeated(n);
}

QString unmatchedNativeCode(int n)
{
    return QStringLiteral(R"(<bpt i="1">)").repeated(n);
}

QString unmatchedHighlights(int n)
{
    return QStringLiteral("<hi >").repeated(n) + QStringLiteral("</sub>").repeated(n);
}

const Case cases[] = {
    {"nested, recorded", deep, true},
    {"nested, guessed", deep, false},
    {"unmatched <bpt>, recorded", unmatchedNativeCode, true},
    {"unmatched <bpt>, guessed", unmatchedNativeCode, false},
    {"unmatched <hi>, </sub>, recorded", unmatchedHighlights, true},
    {"unmatched <hi>, </sub>, guessed", unmatchedHighlights, false},
};

double writeSeconds(const Case &c, int n, int runs)
{
    const QString text = c.text(n);
    const QList<Tag> tags = everyTagRun(text);
    return best(runs, [&] {
        TMXXmlOutput w;
        w.setAutoFormatting(false);
        if (c.known)
            TMXSegmentMarkup::writeSegmentContent(w, text, tags);
        else
            TMXSegmentMarkup::writeGuessedSegmentContent(w, text);
    });
}

// An edit in the middle of a deep segment, and one that takes every tag out.
double editSeconds(int n, bool everyTag, int runs)
{
    const QString text = deep(n);
    const TMXSegmentText segment(text, everyTagRun(text));
    const QString edited = everyTag ? QString(text).remove(QStringLiteral("<hi >")) : QString(text).replace(u'x', u'y');
    return best(runs, [&] { segment.edited(edited); });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int from = 5000;
    int rows = 5;
    int runs = 3;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args.at(i + 1).toInt();
        if (value <= 0)
            continue;
        if (args.at(i) == u"--from")
            from = value;
        else if (args.at(i) == u"--rows")
            rows = value;
        else if (args.at(i) == u"--runs")
            runs = value;
    }
    std::printf("%-40s", "tags (n of each)");
    for (int row = 0, n = from; row < rows; ++row, n *= 2)
        std::printf("%12d", n);
    std::printf("   (ms; best of %d)\n", runs);
    for (const Case &c : cases) {
        std::printf("write %-34s", c.name);
        for (int row = 0, n = from; row < rows; ++row, n *= 2)
            std::printf("%12.2f", writeSeconds(c, n, runs) * 1e3);
        std::printf("\n");
    }
    for (const bool everyTag : {false, true}) {
        std::printf("edit  %-34s", everyTag ? "nested, start tags taken out" : "nested, middle changed");
        for (int row = 0, n = from; row < rows; ++row, n *= 2)
            std::printf("%12.2f", editSeconds(n, everyTag, runs) * 1e3);
        std::printf("\n");
    }
    return 0;
}
