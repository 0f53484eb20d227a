#include <TestRunner.h>

#include <QGuiApplication>

std::unique_ptr<QObject> makeX11KeyModifiersTest();
std::unique_ptr<QObject> makeUnavailableTest();

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return runTests(argc, argv, {
        {QStringLiteral("X11KeyModifiers"), makeX11KeyModifiersTest},
        {QStringLiteral("Unavailable"), makeUnavailableTest},
    });
}
