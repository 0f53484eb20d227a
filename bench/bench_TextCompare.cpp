// Throughput of TextCompare::find against QStringView::indexOf on real translation-memory
// segments: one term searched in every segment, first occurrence only, as a look-up does.

#include <foundation/FoldedTexts.h>
#include <foundation/TextCompare.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Segments = std::vector<QString>;

volatile qsizetype g_sink = 0; // match positions end up here so no scan can be optimized away

// Decimal megabytes, not 1024 * 1024. Sizes are counted in UTF-16 code units of two bytes each,
// hence the factor 2 wherever this constant turns units into MB.
constexpr double BytesPerMB = 1e6;
constexpr int Runs = 3;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench_TextCompare: %s\n", qPrintable(message));
    std::exit(1);
}

// The text of every <seg>; inline markup contributes its text.
void appendSegments(const QString &path, Segments &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // readElementText reads on to the matching </seg>, so the loop resumes after the segment.
        // Without IncludeChildElements, a child element inside <seg> would raise a parse error.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"seg")
            out.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // atEnd() is also true after an error, so malformed XML ends the loop just as the end of the
    // file does; only this check tells them apart.
    if (xml.hasError())
        fail(QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString()));
}

qsizetype codeUnits(const Segments &segments)
{
    qsizetype units = 0;
    for (const QString &s : segments)
        units += s.size();
    return units;
}

// Deep copies, so a scan streams the whole size through memory instead of re-reading shared data.
Segments repeatToSize(const Segments &base, qsizetype targetUnits)
{
    Segments corpus;
    qsizetype units = 0;
    // Needs at least one non-empty segment in `base`, otherwise `units` never grows and the loop
    // never ends; main checks this first. The last segment is added whole, so the result can
    // exceed the target by part of a segment.
    while (units < targetUnits) {
        for (const QString &s : base) {
            if (units >= targetUnits)
                break;
            // The pointer-and-length constructor copies the characters. Copying the QString itself
            // would only share its buffer.
            corpus.emplace_back(s.constData(), s.size());
            units += s.size();
        }
    }
    return corpus;
}

// A search returns the position of the first match in a segment, or -1. The term is prepared
// once, as a look-up does before it runs over every segment.
auto textCompareSearch(QStringView term, TextCompare::Options options)
{
    // scanOnce takes its search by value, so the closure gets copied; the shared pointer lets all
    // copies use one Searcher, built before any clock starts.
    return [searcher = std::make_shared<TextCompare::Searcher>(term, options)](QStringView text) -> qsizetype {
        const TextRange range = searcher->find(text);
        return range.isFound() ? range.location : -1;
    };
}

auto indexOfSearch(QStringView term, TextCompare::Options options)
{
    // Anything but Exact becomes case-insensitive. indexOf has no mode that ignores accents, so
    // with DiacriticInsensitive set the two searches answer different questions and their match
    // counts may differ.
    const Qt::CaseSensitivity cs = options == TextCompare::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The capture copies the view, not the characters, so the string behind `term` must outlive
    // the closure.
    return [=](QStringView text) { return text.indexOf(term, 0, cs); };
}

struct Scan
{
    double seconds = 0;
    qsizetype matches = 0;
};

template<typename Search>
Scan scanOnce(const Segments &corpus, Search search)
{
    qsizetype matches = 0;
    qsizetype positions = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const QString &text : corpus) {
        const qsizetype at = search(QStringView(text));
        if (at >= 0) {
            ++matches;
            positions += at;
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Stored after the clock has been read, so the volatile access is not part of the measured
    // time.
    g_sink = g_sink + positions;
    return {elapsed.count(), matches};
}

struct Comparison
{
    Scan ours;
    Scan qts;
};

// Runs alternate, so a slow spell of the machine hurts both sides alike.
template<typename Ours, typename Qts>
Comparison bestScans(const Segments &corpus, Ours ours, Qts qts)
{
    // The match counts come from this first pair of scans; the later runs can only lower the
    // times. The loop below therefore starts at 1, giving Runs scans per side in total.
    Comparison best{scanOnce(corpus, ours), scanOnce(corpus, qts)};
    for (int run = 1; run < Runs; ++run) {
        best.ours.seconds = std::min(best.ours.seconds, scanOnce(corpus, ours).seconds);
        best.qts.seconds = std::min(best.qts.seconds, scanOnce(corpus, qts).seconds);
    }
    return best;
}

bool isAscii(QStringView text)
{
    // True for an empty text as well.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Segments (among those `include` accepts) where exactly one of the two searches finds the term.
template<typename Include>
qsizetype disagreements(const Segments &segments, QStringView term, TextCompare::Options options, Include include)
{
    const auto ours = textCompareSearch(term, options);
    const auto qts = indexOfSearch(term, options);
    return std::count_if(segments.begin(), segments.end(), [&](const QString &s) {
        // Compares only found against not found: positions 0 and 5 count as agreement, -1 and 5 as
        // a disagreement.
        return include(s) && (ours(s) >= 0) != (qts(s) >= 0);
    });
}

void printAgreement(const Segments &base, const QStringList &terms)
{
    const qsizetype asciiCount = std::count_if(base.begin(), base.end(), [](const QString &s) { return isAscii(s); });
    bool agreed = true;
    for (const QString &term : terms) {
        const qsizetype exact = disagreements(base, term, TextCompare::Exact, [](const QString &) { return true; });
        // Only ASCII segments count here, so a case-insensitive difference in a segment with other
        // characters raises no warning. The diacritic-insensitive set is not checked at all.
        const qsizetype ascii = disagreements(base, term, TextCompare::CaseInsensitive, isAscii);
        if (exact != 0 || ascii != 0) {
            agreed = false;
            std::printf("WARNING: \"%s\": %lld segments differ under option 0, %lld ASCII segments under option 1\n",
                        qPrintable(term), qlonglong(exact), qlonglong(ascii));
        }
    }
    if (agreed)
        std::printf("agreement: matched segments identical for option 0 (%lld segments) and option 1 "
                    "(%lld ASCII segments), all terms\n",
                    qlonglong(base.size()), qlonglong(asciiCount));
}

void printRow(const QString &term, TextCompare::Options options, qsizetype units, const Comparison &c)
{
    // For example, 50,000,000 units are 100 MB.
    const double megabytes = units * 2 / BytesPerMB;
    const double oursRate = megabytes / c.ours.seconds;
    const double qtsRate = megabytes / c.qts.seconds;
    // Padding is done on the QString because printf counts bytes: in UTF-8 "ÄNDERUNGEN" has 10
    // characters but 11 bytes, and %-12s would shift its row by one column. The last column is
    // above 1 when TextCompare is the faster side.
    std::printf("%s %4u %10lld %10lld %12.0f %12.0f %7.2f\n", qPrintable(term.leftJustified(12)), options,
                qlonglong(c.ours.matches), qlonglong(c.qts.matches), oursRate, qtsRate, oursRate / qtsRate);
}

// The same searches over texts folded once: what a look-up pays when its store does not change.
void printPrepared(const Segments &corpus, qsizetype units, const QStringList &terms,
                   const TextCompare::Options (&optionSets)[3])
{
    std::printf("\nprepared (folded once):\n%-12s %4s %10s %10s %12s\n", "term", "opt", "matches", "ms", "MB/s");
    for (const TextCompare::Options options : optionSets) {
        // The build is timed apart from the searches and includes squeeze(); memoryBytes() is read
        // only after that call.
        const auto start = std::chrono::steady_clock::now();
        FoldedTexts folded(options);
        for (const QString &text : corpus)
            folded.append(text);
        folded.squeeze();
        const std::chrono::duration<double> built = std::chrono::steady_clock::now() - start;
        std::printf("option %u: built in %.2f s, %.1f MB (%.2f x the text)\n", options, built.count(),
                    folded.memoryBytes() / BytesPerMB, folded.memoryBytes() / (units * 2.0));
        for (const QString &term : terms) {
            // Larger than any realistic run, so the first measurement replaces it.
            double best = 1e9;
            qsizetype matches = 0;
            for (int run = 0; run < Runs; ++run) {
                const auto t0 = std::chrono::steady_clock::now();
                // The raw term is passed in each time, so whatever containing() does to prepare it
                // is inside the measured time, unlike in the scans of the first table.
                matches = folded.containing(term).size();
                best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            }
            // The rate refers to the size of the original text, not of the folded copy, which
            // keeps it comparable with the first table.
            std::printf("%s %4u %10lld %10.1f %12.0f\n", qPrintable(term.leftJustified(12)), options,
                        qlonglong(matches), best * 1000, units * 2 / BytesPerMB / best);
        }
    }
}

double megabytesFromArguments(int argc, char **argv)
{
    double mb = 100;
    for (int i = 1; i < argc; ++i) {
        // A trailing --mb without a value fails this test and ends in the usage message.
        if (QByteArrayView(argv[i]) == "--mb" && i + 1 < argc)
            mb = std::atof(argv[++i]);
        else
            fail(QStringLiteral("usage: %1 [--mb N]").arg(QString::fromLocal8Bit(argv[0])));
    }
    // Also catches text that is not a number, for which atof returns 0.
    if (mb <= 0)
        fail(QStringLiteral("--mb needs a positive number"));
    return mb;
}

} // namespace

int main(int argc, char **argv)
{
    const double mb = megabytesFromArguments(argc, argv);
    std::printf("command line:");
    for (int i = 0; i < argc; ++i)
        std::printf(" %s", argv[i]);
    std::printf("\n");

    Segments base;
    appendSegments(QStringLiteral(TARVEL_CORPUS_DIR "/real/real-multi-20k.tmx"), base);
    appendSegments(QStringLiteral(TARVEL_CORPUS_DIR "/real/en-de.tmx"), base);
    // Must come before repeatToSize, which would loop forever on segments without text.
    if (codeUnits(base) == 0)
        fail(QStringLiteral("the corpus files hold no segment text"));

    // Two bytes per unit: the default of 100 MB asks for 50,000,000 units.
    const Segments corpus = repeatToSize(base, qsizetype(mb * BytesPerMB / 2));
    // Counted again because the corpus may overshoot its target; the rates use the real size.
    const qsizetype units = codeUnits(corpus);
    std::printf("text: %.1f MB UTF-16, %lld segments cycled from the %lld of the two files\n\n", units * 2 / BytesPerMB,
                qlonglong(corpus.size()), qlonglong(base.size()));

    // A frequent English word, capitals with an umlaut against mostly lower-case German, a word
    // that never occurs (a full scan every time), and French «écran» typed without its accent.
    const QStringList terms = {QStringLiteral("file"), QStringLiteral("ÄNDERUNGEN"), QStringLiteral("zzqxv"),
                               QStringLiteral("ecran")};
    // printPrepared takes a reference to an array of exactly three sets, so adding one here means
    // changing its signature too.
    const TextCompare::Options optionSets[] = {TextCompare::Exact, TextCompare::CaseInsensitive,
                                               TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive};

    std::printf("%-12s %4s %10s %10s %12s %12s %7s\n", "term", "opt", "TC match", "Qt match", "TC MB/s",
                "indexOf MB/s", "TC/Qt");
    for (const QString &term : terms) {
        for (const TextCompare::Options options : optionSets)
            printRow(term, options, units,
                     bestScans(corpus, textCompareSearch(term, options), indexOfSearch(term, options)));
    }
    std::printf("\n(best of %d runs; option 129 is compared with case-insensitive indexOf)\n", Runs);
    // Checks `base` rather than `corpus`: the repeats would only count the same segments again,
    // and a small --mb may leave some out.
    printAgreement(base, terms);
    printPrepared(corpus, units, terms, optionSets);
    return 0;
}
