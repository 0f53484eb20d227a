// The search of an open document over its unit list, as the window runs it:
//
//   field     the search field's "contains" filter (prepared folded texts): the first search,
//             which prepares them, then others, then after edits of a few units, which do not
//             drop what was prepared;
//   advanced  advanced searches of three rows (AND and OR) and the language filter;
//   clear     removing the filter.
//
// Each figure is the list controller's whole arrangement: filter, selection and signals. With
// --window, the same file in a document window instead (either offscreen unless a platform is set): the
// search field typed into, the figure being the time until the window has shown the result
// (filter, table model, repaint), as the user sees it.
//
//     bench_DocumentSearch FILE [--runs N] [--window]
//
// With several runs the best time of each is reported. A first search, which prepares the texts
// in the background, is reported with the longest the main thread went without running a 10 ms
// heartbeat timer meanwhile, until its result was shown.

#include "BenchSupport.h"

#include <document/DocumentSearch.h>
#include <editor/DocumentController.h>
#include <editor/DocumentSearchFeature.h>
#include <editor/DocumentWindow.h>
#include <document/PreparedUnitTexts.h>
#include <document/TMXDocument.h>
#include <foundation/SortDescriptor.h>
#include <store/RecordListController.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>
#include <store/TMXModelObject_TUV.h>

#include <QApplication>
#include <QLineEdit>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {
using Bench::Clock;
using Bench::fail;
using Bench::secondsSince;
using namespace DocumentSearch;

int g_runs = 1;

// The best of the runs of `step`, which `before` prepares each time untimed.
double best(const std::function<void()> &step, const std::function<void()> &before = {})
{
    double fastest = 1e9;
    for (int run = 0; run < g_runs; ++run) {
        if (before)
            before();
        const auto start = Clock::now();
        step();
        fastest = std::min(fastest, secondsSince(start));
    }
    return fastest;
}

// `seconds` is taken before the count is read: the count is that of the state it timed.
void report(const char *what, double seconds, const RecordListController &units)
{
    const qsizetype shown = units.arrangedObjects().size();
    std::printf("%-58s %8.3f s  %8lld units\n", what, seconds, static_cast<long long>(shown));
    std::fflush(stdout);
}

struct Waited
{
    double seconds = 0;    // until the result was there
    double longestGap = 0; // between two heartbeats, in seconds
};

// Runs `start`, then the events until `busy` is false, told by `finished` of `sender`.
template<typename Sender, typename Signal>
Waited waitWithHeartbeat(const std::function<void()> &start, const std::function<bool()> &busy, Sender *sender, Signal finished)
{
    Waited waited;
    QEventLoop loop;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(10);
    Clock::time_point lastBeat = Clock::now();
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        waited.longestGap = std::max(waited.longestGap, std::chrono::duration<double>(now - lastBeat).count());
        lastBeat = now;
    });
    const QMetaObject::Connection quit = QObject::connect(sender, finished, &loop, [&] {
        if (!busy())
            loop.quit();
    });
    const auto begin = Clock::now();
    heartbeat.start();
    start();
    if (busy())
        loop.exec();
    waited.seconds = secondsSince(begin);
    waited.longestGap = std::max(waited.longestGap, secondsSince(lastBeat));
    QObject::disconnect(quit);
    return waited;
}

void reportWaited(const char *what, const Waited &waited, const RecordListController &units)
{
    report(what, waited.seconds, units);
    std::printf("%-58s %8.3f s\n", "  longest main-thread gap meanwhile", waited.longestGap);
    std::fflush(stdout);
}

void openDocument(TMXDocument &document, const QString &path)
{
    QString error;
    QEventLoop loop;
    QObject::connect(&document, &TMXDocument::importFinished, &loop, &QEventLoop::quit);
    if (!document.openTMXFromURL(path, &error))
        fail(error);
    loop.exec();
    if (document.allTUs().isEmpty())
        fail(QStringLiteral("%1 holds no units").arg(path));
}

QString languageNamed(const TMXDocument &document, const char *name)
{
    for (const QString &language : document.uniqueLanguages()) {
        if (language.startsWith(QLatin1String(name)))
            return language;
    }
    fail(QStringLiteral("the file has no %1 variants").arg(QLatin1String(name)));
}

QVariantMap threeTextRows(int allOrAny, const QString &source, const QString &target, const QString &pattern)
{
    const auto row = [](int what, How how, const QString &text) {
        return QVariantMap{{kRowWhat, what}, {kRowHow, int(how)}, {kRowText, text}};
    };
    return {{kSearchVariantText, 1},
            {kVariantTextAllOrAny, allOrAny},
            {kVariantTextRows, QVariantList{row(1, How::Contains, source), row(2, How::BeginsWith, target),
                                            row(0, How::DoesNotMatch, pattern)}}};
}

// Edits the target text of `count` units spread over the list, as typing in the table does.
void editUnits(RecordListController &units, int count, int round)
{
    const QList<TMXModelObject *> all = units.arrangedRecords();
    const qsizetype step = std::max<qsizetype>(1, all.size() / count);
    for (int i = 0; i < count && i * step < all.size(); ++i) {
        auto *tu = static_cast<TMXModelObject_TU *>(all.at(i * step));
        if (TMXModelObject_TUV *target = tu->targetLanguageTuv())
            target->setValue(u"segValue", QStringLiteral("Rechnung bearbeitet %1 %2").arg(round).arg(i));
    }
    units.store()->processPendingChanges();
}
// The search field of a window typed into: until the window has shown the units found.
int benchWindow(const QString &path)
{
    DocumentController controller;
    const auto loadStart = Clock::now();
    DocumentWindow *window = controller.openDocument(path);
    if (!window)
        fail(QStringLiteral("cannot open %1").arg(path));
    TMXDocument &document = *window->document();
    if (document.isImporting()) {
        QEventLoop loop;
        QObject::connect(&document, &TMXDocument::importFinished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::printf("window opened %lld units in %.2f s\n", static_cast<long long>(document.allTUs().size()), secondsSince(loadStart));
    document.setSourceLanguage(languageNamed(document, "English"));
    document.setTargetLanguage(languageNamed(document, "German"));
    auto *search = window->findChild<DocumentSearchFeature *>();
    RecordListController &units = *window->unitsController();
    const auto type = [&](const QString &text) {
        search->searchField()->setText(text);
        QCoreApplication::processEvents();
    };
    QCoreApplication::processEvents();
    // Typed on while the texts are prepared: the last term's result shows.
    const Waited first = waitWithHeartbeat(
        [&] {
            type(QStringLiteral("pas"));
            QTimer::singleShot(50, search, [&] { type(QStringLiteral("password")); });
        },
        [&] { return search->isSearching() || search->searchField()->text() != u"password"; }, search,
        &DocumentSearchFeature::searchingChanged);
    reportWaited("window, first search (prepares), 'pas' then 'password'", first, units);
    const Waited accents = waitWithHeartbeat(
        [&] { search->setOptions(TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive); },
        [&] { return search->isSearching(); }, search, &DocumentSearchFeature::searchingChanged);
    reportWaited("window, ignoring accents, first (prepares), 'password'", accents, units);
    search->setOptions(TextCompare::CaseInsensitive);
    for (const QString &term : {QStringLiteral("pa"), QStringLiteral("pas"), QStringLiteral("server"), QStringLiteral("e")}) {
        const double seconds = best([&] { type(term); }, [&] { type(QString()); });
        report(qPrintable(QStringLiteral("window, field '%1'").arg(term)), seconds, units);
    }
    const double clearing = best([&] { type(QString()); }, [&] { type(QStringLiteral("password")); });
    report("window, field emptied", clearing, units);
    const double edited = best([&] {
        editUnits(units, 1, 7);
        type(QStringLiteral("rechnung bearbeitet 7"));
    }, [&] { type(QString()); });
    report("window, edit one unit and search again", edited, units);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    const bool inWindow = std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--window") == 0; });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        fail(QStringLiteral("usage: bench_DocumentSearch FILE [--runs N] [--window]"));
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0)
        g_runs = std::max(1, args.value(at + 1).toInt());
    if (inWindow)
        return benchWindow(args.first());

    TMXDocument document;
    const auto loadStart = Clock::now();
    openDocument(document, args.first());
    std::printf("opened %lld units in %.2f s\n", static_cast<long long>(document.allTUs().size()), secondsSince(loadStart));

    document.setSourceLanguage(languageNamed(document, "English"));
    document.setTargetLanguage(languageNamed(document, "German"));
    RecordListController units(document.store(), document.store()->model().tu());
    units.setSortDescriptors({SortDescriptor(QStringLiteral("index"))});
    PreparedUnitTexts prepared(document.store());
    const auto field = [&](const QString &term, Scope scope = Scope::SourceOrTarget,
                           TextCompare::Options options = TextCompare::CaseInsensitive) {
        units.setFilterPredicate(prepared.searchFieldPredicate(scope, term, options));
    };
    const auto clear = [&] { units.setFilterPredicate({}); };
    report("all units", 0, units);

    // Prepared in the background first, as the window does, then filtered.
    const auto prepareThenFilter = [&](const QString &term, Scope scope, TextCompare::Options options) {
        return waitWithHeartbeat(
            [&] {
                prepared.prepareInBackground(units.content(), scope, options);
                if (!prepared.isPreparing())
                    field(term, scope, options);
            },
            [&] { return prepared.isPreparing(); }, &prepared, &PreparedUnitTexts::preparationFinished);
    };
    Waited first = prepareThenFilter(QStringLiteral("password"), Scope::SourceOrTarget, TextCompare::CaseInsensitive);
    {
        const auto filterStart = Clock::now();
        field(QStringLiteral("password"));
        const double filtering = secondsSince(filterStart);
        first.seconds += filtering;
        first.longestGap = std::max(first.longestGap, filtering);
        reportWaited("field, first search (prepares in background), 'password'", first, units);
        std::printf("%-58s %8.3f s\n", "  of which the filter once prepared", filtering);
    }
    const QString terms[] = {QStringLiteral("pa"), QStringLiteral("passwort abgelaufen"), QStringLiteral("server"),
                             QStringLiteral("e")};
    for (const QString &term : terms) {
        const double seconds = best([&] { field(term); }, clear);
        report(qPrintable(QStringLiteral("field, source or target contains '%1'").arg(term)), seconds,
               units);
    }
    const double anyVariant = best([&] { field(QStringLiteral("server"), Scope::AnyVariant); }, clear);
    report("field, any variant contains 'server'", anyVariant, units);
    const TextCompare::Options ignoringAccents = TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive;
    Waited accentsFirst = prepareThenFilter(QStringLiteral("gross"), Scope::SourceOrTarget, ignoringAccents);
    {
        const auto filterStart = Clock::now();
        field(QStringLiteral("gross"), Scope::SourceOrTarget, ignoringAccents);
        accentsFirst.seconds += secondsSince(filterStart);
        accentsFirst.longestGap = std::max(accentsFirst.longestGap, secondsSince(filterStart));
    }
    reportWaited("field, ignoring accents, first (prepares in background), 'gross'", accentsFirst, units);
    const double accents = best([&] {
        field(QStringLiteral("strasse"), Scope::SourceOrTarget, TextCompare::CaseInsensitive | TextCompare::DiacriticInsensitive);
    }, clear);
    report("field, ignoring accents, 'strasse'", accents, units);

    const double clearField = best(clear, [&] { field(QStringLiteral("password")); });
    report("clear the field's filter", clearField, units);

    // Typing in a few units, searching in between: the prepared texts stay, the edited units
    // are tested directly.
    for (int round = 1; round <= 3; ++round) {
        clear();
        editUnits(units, 10 * round, round);
        field(QStringLiteral("rechnung bearbeitet"));
        const qsizetype found = units.arrangedObjects().size();
        const double seconds = best([&] { field(QStringLiteral("rechnung")); }, clear);
        report(qPrintable(QStringLiteral("field after editing %1 units (%2 changed), 'rechnung'")
                              .arg(10 * round)
                              .arg(prepared.changedUnitCount())),
               seconds, units);
        if (found < 10 * round)
            fail(QStringLiteral("the edited units were not found: %1").arg(found));
    }
    const double whileFiltered = best([&] {
        editUnits(units, 1, 9);
        field(QStringLiteral("rechnung bearbeitet 9"));
    });
    report("edit one unit and search again", whileFiltered, units);

    const QVariantMap andRows = threeTextRows(1, QStringLiteral("password"), QStringLiteral("Pass"), QStringLiteral("*server*"));
    const double andSeconds = best([&] { units.setFilterPredicate(advancedSearchPredicate(andRows)); }, clear);
    report("advanced, three text rows AND", andSeconds, units);
    const QVariantMap orRows = threeTextRows(0, QStringLiteral("qqq"), QStringLiteral("zzz"), QStringLiteral("*e*"));
    const double orSeconds = best([&] { units.setFilterPredicate(advancedSearchPredicate(orRows)); }, clear);
    report("advanced, three text rows OR (each row tested)", orSeconds, units);
    const TMXModelObject_Header *header = document.existingTMXheader();
    const double languageSeconds = best([&] { units.setFilterPredicate(languageFilterPredicate(header)); }, clear);
    report("language filter (source and target)", languageSeconds, units);
    const Predicate languages = languageFilterPredicate(header);
    const double fieldWithin = best([&] {
        units.setFilterPredicate(prepared.searchFieldPredicate(Scope::SourceOrTarget, QStringLiteral("pa"),
                                                               TextCompare::CaseInsensitive, languages));
    }, clear);
    report("field 'pa' within the language filter", fieldWithin, units);
    const double clearAdvanced = best(clear, [&] { units.setFilterPredicate(advancedSearchPredicate(orRows)); });
    report("clear the advanced filter", clearAdvanced, units);
    std::printf("prepared texts: %.0f MB\n", double(prepared.memoryBytes()) / 1e6);
    return 0;
}
