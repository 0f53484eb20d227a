// tarvel-cli: Tarvel's memories and settings without a desktop.

#include "CliCommands.h"
#include "app/defaults/FactoryDefaults.h"

#include <foundation/Settings.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdlib>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TarvelCli)
};
} // namespace

// Sets up the application, parses one option set shared by all commands, prepares settings and
// language codes, and hands over to the command named first. The command's return value becomes
// the exit status.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The names are set before the first use of Settings::shared() below, and the version before
    // the parser may have to print it for --version.
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel")); // written as creationtool
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));

    QCommandLineParser parser;
    // The parser knows a single positional argument, "command", so the commands are described by
    // hand. A new one needs its lines here as well as a branch below.
    parser.setApplicationDescription(Tr::tr(
        "Tarvel on the command line.\n\n"
        "Commands:\n"
        "  stats FILE...           units, variants, notes, props and languages of TMX files\n"
        "  convert FILE -o OUT     write a TMX file again (OUT.tmx) or as tab-separated text (OUT.txt)\n"
        "  merge FILE... -o OUT    open the first file as the editor does, append the others and save\n"
        "                          the document as OUT.tmx (the units in order, the last file's header)\n"
        "  settings [KEY...]       the settings as the program reads them (user or factory value)\n"
        "  lookup [-m MODE] [-s SOURCE] [-t TARGET] [--fuzzy] [-n LIMIT] [--format tsv|json]\n"
        "         [--repeat N] [--group NAME] TERM FILE...\n"
        "                          look TERM up in the files (or a saved file group) as the look-up\n"
        "                          panel does; one result a line, in its order. Modes: 0-2 source,\n"
        "                          3-5 target, 6-8 any variant (ignoring case; exact; ignoring case\n"
        "                          and diacritics), 9-11 relevance (the same), 12-13 relevance with\n"
        "                          every word (ignoring case; and diacritics). Languages default as\n"
        "                          the panel chooses them. TSV escapes backslash, tab, LF and CR\n"
        "                          as \\\\, \\t, \\n and \\r."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"), Tr::tr("Print JSON (stats, settings)."));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                          Tr::tr("The file to write (convert, merge)."), Tr::tr("file"));
    parser.addOption(jsonOption);
    parser.addOption(outputOption);
    // These join the same parser, so their names must not clash with the options above, and they
    // must be added before process() reads the arguments.
    CliCommands::addLookupOptions(parser);
    parser.addPositionalArgument(QStringLiteral("command"), Tr::tr("The command to run."));
    // On --help, --version or an unknown option this ends the program itself; the code below runs
    // only when the options parsed.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // A missing command is an error, so the help goes to stderr with a failing status.
    if (args.isEmpty()) {
        CliCommands::err() << parser.helpText();
        return EXIT_FAILURE;
    }
    // Factory values must be in place before a command runs: "settings" with no keys lists what
    // Settings knows, and reports values the user has not set as factory ones.
    FactoryDefaults::install(Settings::shared());
    TMXLanguageCodeTransformer::registerTransformer();
    const QString command = args.first();
    if (command == QLatin1String("settings"))
        return CliCommands::settings(args.mid(1), parser.isSet(jsonOption));
    if (command == QLatin1String("stats"))
        return CliCommands::stats(args.mid(1), parser.isSet(jsonOption));
    // value(1) gives an empty string when no file was named, where indexing would run past the
    // list.
    if (command == QLatin1String("convert"))
        return CliCommands::convert(args.value(1), parser.value(outputOption));
    // Without -o the output is an empty string, which merge refuses because it does not end in
    // ".tmx".
    if (command == QLatin1String("merge"))
        return CliCommands::merge(args.mid(1), parser.value(outputOption));
    // Look-up takes the parser itself, since it has options of its own to read.
    if (command == QLatin1String("lookup"))
        return CliCommands::lookup(parser, args.mid(1));
    // Command names are compared with case, so "Stats" ends up here.
    CliCommands::err() << Tr::tr("tarvel-cli: unknown command %1; see tarvel-cli --help").arg(command) << Qt::endl;
    return EXIT_FAILURE;
}
