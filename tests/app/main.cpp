/*
 * Offers runTests one class, TarvelProgram; naming any other as first argument exits with 2.
 */
#include <TestRunner.h>

#include <QCoreApplication>

std::unique_ptr<QObject> makeTarvelProgramTest();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runTests(argc, argv, {
        {QStringLiteral("TarvelProgram"), makeTarvelProgramTest},
    });
}
