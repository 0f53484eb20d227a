/*
 * Runs the tests under a fixed application name and version, with the language code transformer
 * registered before the first one starts.
 */
#include <TestRunner.h>

#include <text/TMXLanguageCodeTransformer.h>

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    TMXLanguageCodeTransformer::registerTransformer();
    return runTests(argc, argv);
}
