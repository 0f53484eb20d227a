/*
 * Creates the QApplication that widgets need and names it before the tests run.
 */
#include <TestRunner.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvel"));
    return runTests(argc, argv);
}
