#include <TestRunner.h>

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // the record clipboard needs one
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    return runTests(argc, argv);
}
