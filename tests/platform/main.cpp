/*
 * Creates the QGuiApplication before runTests(), so the tests have a platform to ask.
 */
#include <TestRunner.h>

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return runTests(argc, argv);
}
