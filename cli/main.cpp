// tarvel-cli: Tarvel's memories and settings without a desktop.

#include "app/defaults/FactoryDefaults.h"

#include <foundation/Settings.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdlib>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TarvelCli)
};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString compactJson(const QVariant &value)
{
    const QJsonDocument doc = QJsonDocument::fromVariant(QVariantList{value});
    const QByteArray array = doc.toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)); // without the wrapping [ ]
}

// `settings [KEY...]`: the value every key reads now, and whether the user or the factory set it.
int settingsCommand(const QStringList &keys, bool asJson)
{
    Settings &settings = Settings::shared();
    const QStringList wanted = keys.isEmpty() ? settings.keys() : keys;
    QJsonObject json;
    int status = EXIT_SUCCESS;
    for (const QString &key : wanted) {
        const QVariant value = settings.value(key);
        if (!value.isValid() && !keys.isEmpty()) {
            err() << Tr::tr("tarvel-cli: no setting named %1").arg(key) << Qt::endl;
            status = EXIT_FAILURE;
            continue;
        }
        if (asJson) {
            json.insert(key, QJsonValue::fromVariant(value));
            continue;
        }
        const QString origin = settings.isSetByUser(key) ? Tr::tr("user") : Tr::tr("factory");
        out() << key << " = " << compactJson(value) << "  (" << origin << ")\n";
    }
    if (asJson)
        out() << QJsonDocument(json).toJson(QJsonDocument::Indented);
    out().flush();
    return status;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel")); // written as creationtool
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(Tr::tr(
        "Tarvel on the command line.\n\n"
        "Commands:\n"
        "  settings [KEY...]   show the settings as the program reads them (user or factory value)"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"), Tr::tr("Print JSON."));
    parser.addOption(jsonOption);
    parser.addPositionalArgument(QStringLiteral("command"), Tr::tr("The command to run."));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        err() << parser.helpText();
        return EXIT_FAILURE;
    }
    FactoryDefaults::install(Settings::shared());
    const QString command = args.first();
    if (command == QLatin1String("settings"))
        return settingsCommand(args.mid(1), parser.isSet(jsonOption));
    err() << Tr::tr("tarvel-cli: unknown command %1; see tarvel-cli --help").arg(command) << Qt::endl;
    return EXIT_FAILURE;
}
