#include "CliCommands.h"

#include <foundation/Settings.h>
#include <lookup/DefaultLanguages.h>
#include <lookup/LookupSettings.h>
#include <lookup/LookupView.h>
#include <lookup/LookupController.h>
#include <store/RecordListController.h>
#include <store/RecordStore.h>
#include <store/TabSeparatedText.h>
#include <store/TMXLoad.h>
#include <store/TMXModelObject_Header.h>
#include <store/TMXModelObject_TU.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {
// Lends tr() to the free functions here, which have no QObject class of their own; their texts
// share the context TarvelCli.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TarvelCli)
};

// Like the option functions below, this builds its option at the first call, not at program start,
// so tr() runs only when the option is wanted. Later calls return the same object, so
// addLookupOptions() and lookup() cannot disagree about names or defaults.
const QCommandLineOption &modeOption()
{
    static const QCommandLineOption o(QStringList{QStringLiteral("m"), QStringLiteral("mode")},
                                      Tr::tr("Search mode of lookup, 0 to 13 (default 0)."), Tr::tr("mode"),
                                      QStringLiteral("0"));
    return o;
}
// It has no default value, because lookup() uses isSet() to tell a given code from one it has to
// choose.
const QCommandLineOption &sourceOption()
{
    static const QCommandLineOption o(QStringList{QStringLiteral("s"), QStringLiteral("source")},
                                      Tr::tr("Source language of lookup (default: as the look-up panel chooses)."),
                                      Tr::tr("code"));
    return o;
}
const QCommandLineOption &targetOption()
{
    static const QCommandLineOption o(QStringList{QStringLiteral("t"), QStringLiteral("target")},
                                      Tr::tr("Target language of lookup (default: as the look-up panel chooses)."),
                                      Tr::tr("code"));
    return o;
}
const QCommandLineOption &fuzzyOption()
{
    static const QCommandLineOption o(QStringLiteral("fuzzy"),
                                      Tr::tr("lookup: a language code with a region also takes its language's variant."));
    return o;
}
// Without the option there is no limit; a limit of 0 is valid and prints no results.
const QCommandLineOption &limitOption()
{
    static const QCommandLineOption o(QStringList{QStringLiteral("n"), QStringLiteral("limit")},
                                      Tr::tr("lookup: print at most this many results."), Tr::tr("count"));
    return o;
}
const QCommandLineOption &formatOption()
{
    static const QCommandLineOption o(QStringLiteral("format"),
                                      Tr::tr("lookup: tsv (source and target text) or json (with highlight ranges)."),
                                      Tr::tr("format"), QStringLiteral("tsv"));
    return o;
}
// The first look-up is not counted in this number. With 0, as without the option, no timings are
// printed.
const QCommandLineOption &repeatOption()
{
    static const QCommandLineOption o(QStringLiteral("repeat"),
                                      Tr::tr("lookup: run the look-up this many more times and print timings on stderr."),
                                      Tr::tr("count"));
    return o;
}
const QCommandLineOption &groupOption()
{
    static const QCommandLineOption o(QStringLiteral("group"),
                                      Tr::tr("lookup: the files of this saved file group instead of FILE arguments."),
                                      Tr::tr("name"));
    return o;
}

// What the controller asks of a look-up panel; here the languages chosen on the command line.
class CommandLineLookupView final : public LookupView
{
public:
    CommandLineLookupView(QString source, QString target)
        : m_source(std::move(source))
        , m_target(std::move(target))
    {
    }
    // The three setters do nothing, since there is no panel to update.
    void setSearchPlaceholder(const QString &) override {}
    void setCheckedSearchMode(SearchMode) override {}
    void scrollResultsToTop() override {}
    // These are the same codes that lookup() sets on the store, so the view and the store name one
    // language pair.
    QString selectedSourceLanguageCode() const override { return m_source; }
    QString selectedTargetLanguageCode() const override { return m_target; }

private:
    QString m_source, m_target;
};

QString jsonString(const QString &text)
{
    // The text is wrapped in an array to get Qt's JSON escaping: a"b becomes ["a\"b"], and cutting
    // one byte from each end leaves "a\"b". This needs the compact form, which puts no white space
    // around the brackets.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)); // without the wrapping [ ]
}

QString jsonRanges(const QList<TextRange> &ranges)
{
    // Ranges at 0 of length 3 and at 5 of length 2 give [[0,3],[5,2]]; no ranges give [].
    QStringList pairs;
    for (const TextRange &r : ranges)
        pairs << QStringLiteral("[%1,%2]").arg(r.location).arg(r.length);
    return QLatin1Char('[') + pairs.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Keys in a fixed order, so lines compare and diff well.
QString jsonLine(const LookupController &controller, const QString &source, const QString &target)
{
    // The four strings go into a single arg() call, which replaces all places at once. With
    // chained calls, a "%2" inside the source text would be taken for a place to fill. The ranges
    // are computed on the unescaped texts, so they count positions in the decoded strings, not in
    // the printed line.
    return QStringLiteral("{\"source\":%1,\"target\":%2,\"sourceRanges\":%3,\"targetRanges\":%4}")
        .arg(jsonString(source), jsonString(target),
             jsonRanges(controller.highlightedSearchTermRangesInSourceString(source)),
             jsonRanges(controller.highlightedSearchTermRangesInTargetString(target)));
}

// Gives nothing for text that is empty, not a number, negative or too large for 64 bits.
std::optional<qint64> nonNegativeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

// The existing files of a saved group, in order; a missing one is reported and skipped, as
// the look-up agent does.
std::optional<QStringList> filesOfGroup(const QString &name)
{
    // The first group with the name decides, even if none of its files exist; a later group of the
    // same name is not tried. Each path that returns nothing has already printed its reason.
    for (const QVariant &group : Settings::shared().listValue(LookupSettings::kTmxFileGroups)) {
        const QVariantMap map = group.toMap();
        if (map.value(LookupSettings::kGroupName).toString() != name)
            continue;
        QStringList paths;
        for (const QVariant &file : map.value(LookupSettings::kGroupFiles).toList()) {
            const QString path = file.toMap().value(LookupSettings::kFilePath).toString();
            if (QFileInfo::exists(path))
                paths << path;
            else
                CliCommands::err() << Tr::tr("tarvel-cli lookup: %1 of the file group \"%2\" does not exist; skipped")
                                          .arg(path, name) << Qt::endl;
        }
        if (paths.isEmpty())
            CliCommands::err() << Tr::tr("tarvel-cli lookup: the file group \"%1\" has no files to read").arg(name)
                               << Qt::endl;
        return paths.isEmpty() ? std::nullopt : std::optional<QStringList>(paths);
    }
    CliCommands::err() << Tr::tr("tarvel-cli lookup: no file group named \"%1\"").arg(name) << Qt::endl;
    return std::nullopt;
}

QString milliseconds(qint64 nanoseconds)
{
    // For example, 1234567 ns gives "1.23".
    return QString::number(double(nanoseconds) / 1e6, 'f', 2);
}

// Reads the files as the agent reads a group: up to the first that breaks, whose units before
// the break are kept. The error says where it broke, what was kept and what was not read.
QString loadInOrder(RecordStore &store, const QStringList &files)
{
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Units are numbered across the files, so the index order is the order of reading.
        const qint64 startIndex = store.count(store.model().tu());
        // The start index is the number of units already in the store: after a first file of 3
        // units, the second starts at 3.
        const TMXLoadResult result = TMXLoad::loadFile(store, files[i], startIndex, TMXLoad::Reader::Simple);
        if (!result.hasError)
            continue;
        QString message = result.error.description();
        // The store keeps the units read before the break, so the difference is this file's share:
        // 10 units before and 14 after make 4 kept.
        const qsizetype kept = store.count(store.model().tu()) - startIndex;
        message += kept == 1 ? Tr::tr("; 1 unit of it was read and looked up")
                             : Tr::tr("; %1 units of it were read and looked up").arg(kept);
        if (i + 1 < files.size())
            message += Tr::tr("; not read: %1").arg(files.mid(i + 1).join(QStringLiteral(", ")));
        // Never empty, since the count of kept units is always appended; the caller can therefore
        // take an empty string as success.
        return message;
    }
    return {};
}
} // namespace

namespace CliCommands {

void addLookupOptions(QCommandLineParser &parser)
{
    parser.addOptions({modeOption(), sourceOption(), targetOption(), fuzzyOption(), limitOption(), formatOption(),
                       repeatOption(), groupOption()});
}

// Loads the files into one store as the look-up agent does, looks the term up through the
// look-up controller and prints the results in its order.
int lookup(const QCommandLineParser &parser, const QStringList &args)
{
    const auto fail = [](const QString &message) {
        err() << "tarvel-cli lookup: " << message << Qt::endl;
        return EXIT_FAILURE;
    };
    bool modeOk = false;
    // toLongLong() gives 0 for text that is no number, and 0 is a valid mode. Without the modeOk
    // test, "-m abc" would quietly search in mode 0.
    const std::optional<SearchMode> mode = searchModeFromNumber(parser.value(modeOption()).toLongLong(&modeOk));
    if (!modeOk || !mode)
        return fail(Tr::tr("unknown search mode %1; MODE is 0 to %2")
                        .arg(parser.value(modeOption()))
                        .arg(SearchModeCount - 1));
    const QString format = parser.value(formatOption());
    if (format != QLatin1String("tsv") && format != QLatin1String("json"))
        return fail(Tr::tr("unknown format %1; --format tsv or --format json").arg(format));
    // An empty optional means an unusable number, while -1 stands for no limit. Since
    // nonNegativeNumber() refuses negative input, the user cannot enter -1 by hand.
    const std::optional<qint64> limit = parser.isSet(limitOption()) ? nonNegativeNumber(parser.value(limitOption()))
                                                                    : std::optional<qint64>(-1);
    if (!limit)
        return fail(Tr::tr("-n wants a count, not %1").arg(parser.value(limitOption())));
    const std::optional<qint64> repeat = parser.isSet(repeatOption()) ? nonNegativeNumber(parser.value(repeatOption()))
                                                                      : std::optional<qint64>(0);
    if (!repeat)
        return fail(Tr::tr("--repeat wants a count, not %1").arg(parser.value(repeatOption())));
    // Only the test trims; the term itself is looked up as typed, with any spaces around it.
    if (args.isEmpty() || args.first().trimmed().isEmpty())
        return fail(Tr::tr("name the term to look up: tarvel-cli lookup TERM FILE..."));
    const QString term = args.first();

    QStringList files = args.mid(1);
    if (parser.isSet(groupOption())) {
        if (!files.isEmpty())
            return fail(Tr::tr("give FILE arguments or --group, not both"));
        const std::optional<QStringList> group = filesOfGroup(parser.value(groupOption()));
        // filesOfGroup() has printed the reason, so fail() would only add a second message.
        if (!group)
            return EXIT_FAILURE;
        files = *group;
    }
    if (files.isEmpty())
        return fail(Tr::tr("name at least one TMX file or --group NAME"));

    RecordStore store;
    store.setUndoManager(nullptr);
    QElapsedTimer clock;
    clock.start();
    const QString loadError = loadInOrder(store, files);
    const qint64 loadTime = clock.nsecsElapsed();

    // The list is built after loading because the codes come from the units in the store.
    const QList<LanguageEntry> languages = DefaultLanguages::languageListOf(store);
    const DefaultLanguages::SourceAndTarget chosen = DefaultLanguages::choose(languages, Settings::shared());
    // A code given as an option is taken as typed and not checked against the loaded languages.
    // Otherwise the choice is an index into the list, and value() yields an empty entry if that
    // index is out of range, as when nothing was loaded.
    const QString source = parser.isSet(sourceOption()) ? parser.value(sourceOption())
                                                        : languages.value(chosen.source).languageCode;
    const QString target = parser.isSet(targetOption()) ? parser.value(targetOption())
                                                        : languages.value(chosen.target).languageCode;
    // The flag is written to every header whether --fuzzy is given or not, so the option alone
    // decides it for all loaded files.
    for (TMXModelObject_Header *header : TMXModelObject::headersInStore(&store))
        header->setFuzzyLanguageCodes(parser.isSet(fuzzyOption()));
    TMXModelObject::setSourceLanguage(source, &store);
    TMXModelObject::setTargetLanguage(target, &store);

    CommandLineLookupView view(source, target);
    // Declared after the store and the view, so it is destroyed before both of the objects it was
    // given pointers to.
    LookupController controller(&store);
    controller.setView(&view);
    controller.setSearchMode(*mode);
    controller.setTermToLookup(term);
    // The look-up at once, as when the typing delay ends; no event loop needed.
    clock.restart();
    controller.searchTimerFired();
    const qint64 firstTime = clock.nsecsElapsed();
    // The first look-up stays out of these figures and is reported separately. At least one repeat
    // is certain here, so first(), last() and the median have a value to read.
    if (*repeat > 0) {
        QList<qint64> times;
        for (qint64 i = 0; i < *repeat; ++i) {
            clock.restart();
            controller.doLookup();
            times << clock.nsecsElapsed();
        }
        std::sort(times.begin(), times.end());
        const qsizetype mid = times.size() / 2;
        // An even count takes the mean of the middle two: 4, 5, 7, 9 has mid 2 and gives (5 + 7) /
        // 2 = 6. An odd count takes the middle one.
        const qint64 median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
        err() << Tr::tr("load %1 ms; first look-up %2 ms; %3 more: median %4 ms, min %5 ms, max %6 ms; %7 results")
                     .arg(milliseconds(loadTime), milliseconds(firstTime))
                     .arg(*repeat)
                     .arg(milliseconds(median), milliseconds(times.first()), milliseconds(times.last()))
                     .arg(controller.resultList()->arrangedObjects().size())
              << Qt::endl;
    }

    const QList<TMXModelObject *> results = controller.resultList()->arrangedRecords();
    // A limit above the number of results shows them all: -n 5 with 3 results prints 3. The type
    // is spelled out because qint64 and qsizetype differ on some platforms, where std::min could
    // not deduce one.
    const qsizetype shown = *limit < 0 ? results.size() : std::min<qsizetype>(results.size(), *limit);
    for (qsizetype i = 0; i < shown; ++i) {
        const auto *tu = static_cast<const TMXModelObject_TU *>(results[i]);
        // Each text is fetched once and used for both the printed string and its highlight ranges,
        // so the two belong together.
        const QString sourceText = tu->sourceLanguageText();
        const QString targetText = tu->targetLanguageText();
        if (format == QLatin1String("json"))
            out() << jsonLine(controller, sourceText, targetText) << '\n';
        else
            out() << TabSeparatedText::escaped(sourceText) << '\t' << TabSeparatedText::escaped(targetText) << '\n'; // one result a line
    }
    // The lines above end in '\n', which does not flush; without this, an error message could
    // appear ahead of the results.
    out().flush();
    // A partial load ends with a failure status even though results were printed, so a script can
    // tell that they may be incomplete.
    if (!loadError.isEmpty())
        return fail(loadError); // what was read has been looked up
    return EXIT_SUCCESS;
}

} // namespace CliCommands
