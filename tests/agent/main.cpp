/*
 * Runs the test classes under a QApplication, which their widgets need.
 */
#include <TestRunner.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return runTests(argc, argv);
}
