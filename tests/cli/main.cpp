/*
 * Runs the command-line tests by name under a QCoreApplication.
 */
#include <TestRunner.h>

#include <QCoreApplication>

std::unique_ptr<QObject> makeTarvelCliTest();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runTests(argc, argv, {
        {QStringLiteral("TarvelCli"), makeTarvelCliTest},
    });
}
