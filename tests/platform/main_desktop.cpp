#include <TestRunner.h>

#include <QGuiApplication>

// Runs on a real X server (see tests/desktop/xvfb-session.sh).
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return runTests(argc, argv);
}
