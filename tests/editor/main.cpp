/*
 * Creates the QApplication that the window tests need and registers an empty list of recent
 * documents, the factory value their init() resets to, before running them.
 */
#include <TestRunner.h>

#include <editor/EditorSettings.h>
#include <foundation/Settings.h>
#include <text/TMXLanguageCodeTransformer.h>

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    TMXLanguageCodeTransformer::registerTransformer();
    Settings::shared().registerFactoryValues({{EditorSettings::kRecentDocuments, QStringList()}});
    return runTests(argc, argv);
}
