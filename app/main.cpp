#include "UnixSignalQuit.h"
#include "defaults/FactoryDefaults.h"

#include <agent/LookupAgent.h>
#include <agent/StatusItem.h>
#include <agent/TarvelLookupService.h>
#include <foundation/Settings.h>
#include <lookup/LookupController.h>
#include <text/TMXLanguageCodeTransformer.h>
#include <widgets/MessageBoxAlertPresenter.h>
#include <widgets/HighlightedSearchTermTransformer.h>
#include <widgets/PathValueTransformers.h>
#include <widgets/TMXRowHeightTransformer.h>
#include <widgets/ApplicationListController.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
// Qt aborts with a platform error when there is no display; say what to do instead.
bool hasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Enough UTF-8 for the longest term, whatever its characters (at most 3 bytes per UTF-16 unit).
constexpr qint64 kLookupInputLimit = 3 * LookupController::MaximumTermLength;

// Standard input up to the limit: an endless stream is not waited for to its end.
QString lookupTextFromStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QString();
    QByteArray text;
    char buffer[4096];
    qint64 read = 0;
    while (text.size() <= kLookupInputLimit && (read = in.read(buffer, sizeof buffer)) > 0)
        text.append(buffer, read);
    if (text.size() > kLookupInputLimit) {
        std::fprintf(stderr, "tarvel: standard input goes on past %lld bytes; only its beginning is looked up\n",
                     static_cast<long long>(kLookupInputLimit));
        text.truncate(kLookupInputLimit);
        in.close();
        // The writer learns that nothing more is read instead of waiting as long as the agent
        // runs; standard input stays open, on nothing, so no file opened later takes its place.
        std::freopen("/dev/null", "r", stdin);
    }
    return QString::fromUtf8(text);
}

// The text of --lookup; "-" reads it from standard input, as a desktop shortcut pipes a
// selection in.
std::optional<QString> lookupText(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    const QString value = parser.value(option);
    if (value != QLatin1String("-"))
        return value;
    return lookupTextFromStandardInput();
}
} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "tarvel: no display found (DISPLAY is not set); "
                             "without a desktop use the command line: tarvel-cli --help\n");
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvel"));
    QApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(StatusItem::menuIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::translate(
        "main", "Looks up the selected text in your translation memories."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption lookupOption(
        QStringLiteral("lookup"),
        QApplication::translate("main", "Looks TEXT up in the running Tarvel (started when none runs); "
                                        "- reads the text from standard input."),
        QStringLiteral("TEXT"));
    parser.addOption(lookupOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QApplication::translate("main", "TMX files to open as documents."),
                                 QStringLiteral("[FILE...]"));
    parser.process(app);

    const std::optional<QString> textToLookUp = lookupText(parser, lookupOption);
    // The running agent may have another working folder: it is handed absolute paths.
    QStringList filesToOpen;
    for (const QString &file : parser.positionalArguments())
        filesToOpen.append(QDir::current().absoluteFilePath(file));
    switch (TarvelLookupService::startOrHandOver(textToLookUp, filesToOpen)) {
    case TarvelLookupService::Start::HandedOver:
        return EXIT_SUCCESS;
    case TarvelLookupService::Start::AgentNotAnswering:
        std::fprintf(stderr, "tarvel: a running Tarvel holds the session bus name but does not answer\n");
        return EXIT_FAILURE;
    case TarvelLookupService::Start::Agent:
    case TarvelLookupService::Start::AgentWithoutBus:
        break;
    }

    quitEventLoopOnTerminationSignals();
    MessageBoxAlertPresenter::install();
    FactoryDefaults::install(Settings::shared());
    TMXLanguageCodeTransformer::registerTransformer();
    HighlightedSearchTermTransformer::registerTransformer();
    PathValueTransformers::registerAll();
    ApplicationListController::registerTransformers();
    TMXRowHeightTransformer::registerTransformer();

    LookupAgent agent;
    QObject::connect(&agent, &LookupAgent::quitRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &agent, &LookupAgent::applicationWillTerminate);
    TarvelLookupService service(&agent);
    service.publish();
    agent.statusItem()->show();
    agent.applicationDidFinishLaunching();
    if (textToLookUp)
        agent.serviceLookup(*textToLookUp);
    agent.openDocuments(filesToOpen);

    const int status = QApplication::exec();
    Settings::shared().sync();
    return status;
}
