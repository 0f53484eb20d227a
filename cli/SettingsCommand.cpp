#include "CliCommands.h"

#include <foundation/Settings.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(TarvelCli)
};

// Byte data (hot keys, colours) as the settings file holds it, not as broken text.
QJsonValue jsonOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return QJsonObject{{QStringLiteral("@data"), QString::fromLatin1(value.toByteArray().toBase64())}};
    return QJsonValue::fromVariant(value);
}

QString compactJson(const QVariant &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{jsonOf(value)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)); // without the wrapping [ ]
}
} // namespace

namespace CliCommands {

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

// The value every key reads now, and whether the user or the factory set it.
int settings(const QStringList &keys, bool asJson)
{
    Settings &settings = Settings::shared();
    const QStringList known = settings.keys();
    const QStringList wanted = keys.isEmpty() ? known : keys;
    QJsonObject json;
    int status = EXIT_SUCCESS;
    for (const QString &key : wanted) {
        // A key of neither layer is not read: reading it would be warned of as a misspelt key.
        const QVariant value = known.contains(key) ? settings.value(key) : QVariant();
        if (!value.isValid() && !keys.isEmpty()) {
            err() << Tr::tr("tarvel-cli: no setting named %1").arg(key) << Qt::endl;
            status = EXIT_FAILURE;
            continue;
        }
        if (asJson) {
            json.insert(key, jsonOf(value));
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

} // namespace CliCommands
