// Cost of loading a memory into a RecordStore as the look-up agent does: units of four variants
// made on the primitive path with no undo. Prints the time and the resident bytes per unit, then
// the cost of finding one language in every unit and of fetching all units.

#include <store/RecordStore.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Texts = std::vector<QString>;

constexpr int Variants = 4;
constexpr qsizetype TextLength = 60;

struct Language
{
    QString code;
    QStringList words;
    bool spaced = true; // Japanese runs its words together
};

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "bench_RecordStore: %s\n", qPrintable(message));
    std::exit(1);
}

const std::vector<Language> &languages()
{
    const auto words = [](const QString &text) { return text.split(u' '); };
    static const std::vector<Language> all = {
        {QStringLiteral("en"), words(QStringLiteral("the file could not be saved because disk is full please "
                                                    "try again later open window select new document settings"))},
        {QStringLiteral("de"), words(QStringLiteral("die Datei konnte nicht gespeichert werden weil der Datenträger "
                                                    "voll ist bitte später erneut öffnen Fenster Änderungen"))},
        {QStringLiteral("fr"), words(QStringLiteral("le fichier n'a pas pu être enregistré car le disque est plein "
                                                    "veuillez réessayer plus tard ouvrir fenêtre écran réglages"))},
        {QStringLiteral("ja"), words(QStringLiteral("ファイル を 保存 できません でした ディスク が いっぱい です 後 で "
                                                    "もう一度 お試し ください 新しい 文書 設定 変更 画面")), false},
    };
    return all;
}

// Sentences are built in a reused buffer, then copied to an exact allocation: generation leaves
// no freed blocks behind for the records to fill, which would hide part of their cost.
Texts generateTexts(qsizetype units)
{
    QRandomGenerator rng(20240611);
    QString buffer;
    buffer.reserve(2 * TextLength);
    Texts texts;
    texts.reserve(size_t(units) * Variants);
    for (qsizetype u = 0; u < units; ++u) {
        for (const Language &language : languages()) {
            buffer.resize(0);
            while (buffer.size() < TextLength - 4) { // the last word overshoots by about four
                if (language.spaced && !buffer.isEmpty())
                    buffer += u' ';
                buffer += language.words.at(rng.bounded(qsizetype(language.words.size())));
            }
            buffer += language.spaced ? u'.' : u'。';
            texts.emplace_back(buffer.constData(), buffer.size());
        }
    }
    return texts;
}

long residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLong() * 1024;
        }
    }
    fail(QStringLiteral("no VmRSS in /proc/self/status"));
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The texts move into the records, as a reader hands its freshly read texts over, so only the
// records' own memory grows.
void createUnits(RecordStore &store, TMXModelObject *header, Texts &texts)
{
    const std::vector<Language> &langs = languages();
    for (size_t t = 0; t < texts.size(); t += Variants) {
        TMXModelObject_TU *tu = store.insertNewTU();
        tu->setPrimitiveParent(header);
        for (int v = 0; v < Variants; ++v) {
            TMXModelObject_TUV *tuv = store.insertNewTUV();
            tuv->setPrimitiveLanguage(langs[v].code);
            tuv->setPrimitiveSegValue(std::move(texts[t + v]));
            tuv->setPrimitiveParent(tu);
        }
    }
}

void timeLookUp(const RecordStore::RecordList &tus)
{
    const auto start = Clock::now();
    qsizetype found = 0;
    for (TMXModelObject *r : tus)
        found += static_cast<TMXModelObject_TU *>(r)->tuvForLanguage(QStringLiteral("de")) != nullptr;
    const double seconds = secondsSince(start);
    std::printf("tuvForLanguage(\"de\"): %.3f s, %.0f units/s, %lld found\n", seconds, tus.size() / seconds,
                qlonglong(found));
}

qsizetype unitsFromArguments(int argc, char **argv)
{
    if (argc == 1)
        return 1'000'000;
    const qsizetype units = argc == 3 && QByteArrayView(argv[1]) == "--units" ? std::atoll(argv[2]) : 0;
    if (units <= 0)
        fail(QStringLiteral("usage: %1 [--units N] with N > 0").arg(QString::fromLocal8Bit(argv[0])));
    return units;
}

} // namespace

int main(int argc, char **argv)
{
    const qsizetype units = unitsFromArguments(argc, argv);
    QCoreApplication app(argc, argv);
    RecordStore store;
    store.setUndoManager(nullptr); // loading records no undo
    TMXModelObject *header = store.insertNewHeader();

    const long rssStart = residentBytes();
    Texts texts = generateTexts(units);
    qsizetype characters = 0;
    for (const QString &t : texts)
        characters += t.size();
    const long rssTexts = residentBytes();
    const auto start = Clock::now();
    createUnits(store, header, texts);
    const double seconds = secondsSince(start);
    const long rssRecords = residentBytes();

    std::printf("units: %lld x %d variants, %.1f UTF-16 code units per unit (%.1f per variant)\n", qlonglong(units),
                Variants, double(characters) / units, double(characters) / texts.size());
    std::printf("create: %.3f s, %.0f units/s\n", seconds, units / seconds);
    std::printf("resident: %.1f MB with texts, %.1f MB with records, overhead %.0f bytes per unit\n", rssTexts / 1e6,
                rssRecords / 1e6, double(rssRecords - rssTexts) / units);
    // What each text's own allocation costs beyond its characters (header, terminator, allocator),
    // as in a real load where every variant's text is allocated by itself; the generator's vector of
    // QString objects is not part of it, the records hold those.
    const double textBytes = double(rssTexts - rssStart) - double(texts.size()) * sizeof(QString);
    const double perTextAllocation = (textBytes - 2.0 * double(characters)) / double(texts.size());
    std::printf("text allocations: %.0f bytes beyond the characters per variant; overhead with them %.0f bytes per unit\n",
                perTextAllocation, double(rssRecords - rssTexts) / units + Variants * perTextAllocation);

    timeLookUp(store.fetch(store.model().tu()));
    const auto fetchStart = Clock::now();
    const RecordStore::RecordList fetched = store.fetch(store.model().tu());
    const double fetchSeconds = secondsSince(fetchStart);
    std::printf("fetch(tu): %.3f s for %lld units\n", fetchSeconds, qlonglong(fetched.size()));
    return 0;
}
