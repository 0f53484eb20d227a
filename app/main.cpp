#include "UnixSignalQuit.h"
#include "defaults/FactoryDefaults.h"

#include <agent/Dorrin_AppDelegate.h>
#include <agent/StatusItem.h>
#include <foundation/Settings.h>
#include <text/TMXLanguageCodeTransformer.h>
#include <widgets/MessageBoxAlertPresenter.h>
#include <widgets/NSStringWithHighlightedSearchTermTransformer.h>
#include <widgets/PathValueTransformers.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

namespace {
// Qt aborts with a platform error when there is no display; say what to do instead.
bool hasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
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
    parser.process(app);

    quitEventLoopOnTerminationSignals();
    MessageBoxAlertPresenter::install();
    FactoryDefaults::install(Settings::shared());
    TMXLanguageCodeTransformer::registerTransformer();
    NSStringWithHighlightedSearchTermTransformer::registerTransformer();
    PathValueTransformers::registerAll();

    Dorrin_AppDelegate agent;
    QObject::connect(&agent, &Dorrin_AppDelegate::quitRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &agent, &Dorrin_AppDelegate::applicationWillTerminate);
    agent.statusItem()->show();
    agent.applicationDidFinishLaunching();

    const int status = QApplication::exec();
    Settings::shared().sync();
    return status;
}
