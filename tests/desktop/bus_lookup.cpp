// Hands the running agent a look-up over the session bus the way another program may: a text
// of the given length in UTF-16 units, far beyond what the command line carries. Exits 0 when
// the agent answered the call.
//
//     bus_lookup LENGTH

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const qsizetype length = app.arguments().value(1).toLongLong(&ok);
    if (!ok || length < 0) {
        std::fprintf(stderr, "usage: bus_lookup LENGTH\n");
        return 2;
    }
    const QString words = QStringLiteral("file name open ");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += words;
    text.truncate(length);

    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.tarvel.Tarvel"),
                                                       QStringLiteral("/org/tarvel/Tarvel"),
                                                       QStringLiteral("org.tarvel.Tarvel.Lookup"),
                                                       QStringLiteral("Lookup"));
    call << text;
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 60000);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "bus_lookup: %s\n", qPrintable(answer.errorMessage()));
        return 1;
    }
    return 0;
}
