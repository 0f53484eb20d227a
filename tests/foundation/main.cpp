/*
 * Runs the registered tests under a QCoreApplication, thus without any widgets.
 */
#include <TestRunner.h>

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    return runTests(argc, argv);
}
