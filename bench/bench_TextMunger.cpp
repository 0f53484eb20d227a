// Word splitting of every variant of a million-unit memory: TextMunger::words and
// TextMunger::wordCount against bare icu::BreakIterator passes over the same texts, in total
// and by language. The units are the real ones of the corpus, repeated (as deep copies) up to
// the unit count asked for.
//
//     bench_TextMunger [--units N]

#include <store/RecordStore.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <text/TextMunger.h>

#include <QCoreApplication>
#include <QLocale>
#include <QMap>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double MB = 1e6;
constexpr int Runs = 3;

volatile qsizetype g_sink = 0; // results end up here so no pass can be optimized away

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench_TextMunger: %s\n", qPrintable(message));
    std::exit(1);
}

struct Variant
{
    QString language;
    QString text;
};
using Unit = std::vector<Variant>;

std::vector<Unit> loadUnits(const QString &path)
{
    RecordStore store;
    const TMXLoadResult result = TMXLoad::loadFile(store, path, 0, TMXLoad::Reader::Simple);
    if (result.hasError || !result.header)
        fail(QStringLiteral("cannot read %1").arg(path));
    std::vector<Unit> units;
    for (const TMXModelObject *record : store.fetch(store.model().tu())) {
        Unit unit;
        for (const TMXModelObject_TUV *tuv : static_cast<const TMXModelObject_TU *>(record)->tuvs())
            unit.push_back({tuv->xml__lang(), tuv->segValue()});
        units.push_back(std::move(unit));
    }
    return units;
}

// The variants of `count` units, cycling through the corpus; every text is its own copy.
std::vector<Variant> memoryOf(const std::vector<Unit> &corpus, qsizetype count)
{
    std::vector<Variant> variants;
    for (qsizetype i = 0; i < count; ++i) {
        for (const Variant &v : corpus[size_t(i) % corpus.size()])
            variants.push_back({v.language, QString(v.text.constData(), v.text.size())});
    }
    return variants;
}

// The floor: ICU's word boundaries of each text, nothing else.
class BarePass
{
public:
    BarePass()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale(QLocale().name().toLatin1().constData()), status));
        if (U_FAILURE(status))
            fail(QStringLiteral("no ICU word iterator: %1").arg(QLatin1String(u_errorName(status))));
    }
    ~BarePass() { utext_close(&m_text); }

    // Boundaries of the whole text.
    qsizetype boundaries(QStringView text)
    {
        point(text);
        qsizetype n = 0;
        while (m_iterator->next() != icu::BreakIterator::DONE)
            ++n;
        return n;
    }

    // Letter words up to the first other word: what `words` walks, without building strings.
    qsizetype leadingLetterWords(QStringView text)
    {
        point(text);
        qsizetype n = 0;
        while (m_iterator->next() != icu::BreakIterator::DONE) {
            const int32_t status = m_iterator->getRuleStatus();
            if (status < UBRK_WORD_NONE_LIMIT)
                continue;
            if (status >= UBRK_WORD_LETTER_LIMIT || status < UBRK_WORD_LETTER)
                break;
            ++n;
        }
        return n;
    }

private:
    void point(QStringView text)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&m_text, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
        m_iterator->setText(&m_text, status);
        m_iterator->first();
    }

    std::unique_ptr<icu::BreakIterator> m_iterator;
    UText m_text = UTEXT_INITIALIZER;
};

struct Pass
{
    const char *name;
    std::function<qsizetype(QStringView)> count; // words (or boundaries) of one text
};

struct Timing
{
    double seconds = 1e300;
    qsizetype counted = 0;
};

Timing timeOnce(const std::vector<const QString *> &texts, const Pass &pass)
{
    qsizetype counted = 0;
    const auto start = Clock::now();
    for (const QString *text : texts)
        counted += pass.count(*text);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    g_sink = g_sink + counted;
    return {seconds, counted};
}

// Runs alternate between the passes, so a slow spell of the machine hurts all alike; the best
// run of each counts.
std::vector<Timing> bestTimes(const std::vector<const QString *> &texts, const std::vector<Pass> &passes)
{
    std::vector<Timing> best(passes.size());
    for (int run = 0; run < Runs; ++run) {
        for (size_t p = 0; p < passes.size(); ++p) {
            const Timing t = timeOnce(texts, passes[p]);
            best[p].seconds = std::min(best[p].seconds, t.seconds);
            best[p].counted = t.counted;
        }
    }
    return best;
}

void printTable(const char *label, const std::vector<const QString *> &texts, const std::vector<Pass> &passes,
                const std::vector<Timing> &times)
{
    qsizetype units = 0;
    for (const QString *t : texts)
        units += t->size();
    const double megabytes = double(units) * 2 / MB;
    std::printf("\n%s: %lld texts, %.1f MB of UTF-16\n", label, qlonglong(texts.size()), megabytes);
    std::printf("  %-34s %8s %8s %11s %12s %8s %9s\n", "pass", "seconds", "MB/s", "counted", "per second",
                "x whole", "x marked");
    for (size_t p = 0; p < passes.size(); ++p) {
        std::printf("  %-34s %8.3f %8.1f %11lld %12.0f %8.2f %9.2f\n", passes[p].name, times[p].seconds,
                    megabytes / times[p].seconds, qlonglong(times[p].counted), times[p].counted / times[p].seconds,
                    times[p].seconds / times[0].seconds, times[p].seconds / times[1].seconds);
    }
}

qsizetype unitsFromArguments(int argc, char **argv)
{
    qsizetype units = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--units" && i + 1 < argc)
            units = std::atoll(argv[++i]);
        else
            fail(QStringLiteral("usage: %1 [--units N]").arg(QString::fromLocal8Bit(argv[0])));
    }
    if (units <= 0)
        fail(QStringLiteral("--units needs a positive number"));
    return units;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qsizetype unitCount = unitsFromArguments(argc, argv);
    std::printf("command line:");
    for (int i = 0; i < argc; ++i)
        std::printf(" %s", argv[i]);
    std::printf("\nlocale: %s, ICU %s\n", qPrintable(QLocale().name()), U_ICU_VERSION);

    std::vector<Unit> corpus = loadUnits(QStringLiteral(TARVEL_CORPUS_DIR "/real/real-multi-20k.tmx"));
    for (Unit &unit : loadUnits(QStringLiteral(TARVEL_CORPUS_DIR "/real/en-de.tmx")))
        corpus.push_back(std::move(unit));
    const std::vector<Variant> memory = memoryOf(corpus, unitCount);
    std::printf("memory: %lld units (%zu corpus units repeated), %zu variants\n", qlonglong(unitCount), corpus.size(),
                memory.size());

    BarePass bare;
    // The two floors first: `wordCount` walks every boundary ("x whole"), `words` stops at the
    // first marked word ("x marked").
    const std::vector<Pass> passes{
        {"floor: ICU boundaries, whole text", [&](QStringView t) { return bare.boundaries(t); }},
        {"floor: ICU to first marked word", [&](QStringView t) { return bare.leadingLetterWords(t); }},
        {"TextMunger::wordCount", [](QStringView t) { return TextMunger::wordCount(t); }},
        {"TextMunger::words", [](QStringView t) { return TextMunger::words(t).size(); }},
    };

    std::vector<const QString *> all;
    QMap<QString, std::vector<const QString *>> byLanguage;
    for (const Variant &v : memory) {
        all.push_back(&v.text);
        byLanguage[v.language].push_back(&v.text);
    }
    printTable("all variants", all, passes, bestTimes(all, passes));
    for (auto it = byLanguage.cbegin(); it != byLanguage.cend(); ++it) {
        const QByteArray label = it.key().toUtf8();
        printTable(label.constData(), it.value(), passes, bestTimes(it.value(), passes));
    }
    return 0;
}
