#include <TestRunner.h>

#include <QGuiApplication>

std::unique_ptr<QObject> makeGlobalHotKeysDesktopTest();
std::unique_ptr<QObject> makeSelectedTextDesktopTest();
std::unique_ptr<QObject> makeFrontApplicationDesktopTest();

// Runs on a real X server (see tests/desktop/xvfb-session.sh).
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return runTests(argc, argv, {
        {QStringLiteral("GlobalHotKeysDesktop"), makeGlobalHotKeysDesktopTest},
        {QStringLiteral("SelectedTextDesktop"), makeSelectedTextDesktopTest},
        {QStringLiteral("FrontApplicationDesktop"), makeFrontApplicationDesktopTest},
    });
}
