#include <TestRunner.h>

#include <text/TMXLanguageCodeTransformer.h>

#include <QCoreApplication>

std::unique_ptr<QObject> makeTMXDocumentTest();
std::unique_ptr<QObject> makeTMXDocumentOnSmallFileSystemsTest();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    TMXLanguageCodeTransformer::registerTransformer();
    return runTests(argc, argv, {
        {QStringLiteral("TMXDocument"), makeTMXDocumentTest},
        {QStringLiteral("TMXDocumentOnSmallFileSystems"), makeTMXDocumentOnSmallFileSystemsTest},
    });
}
