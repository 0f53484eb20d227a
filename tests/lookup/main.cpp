#include <TestRunner.h>

#include <QGuiApplication>
#include <QLocale>

std::unique_ptr<QObject> makeWordScoreTest();
std::unique_ptr<QObject> makeHighlightSearchTermHelperTest();
std::unique_ptr<QObject> makeReferenceControllerTest();
std::unique_ptr<QObject> makeTMXPreparedSearchTest();
std::unique_ptr<QObject> makeDefaultLanguagesTest();
std::unique_ptr<QObject> makeStoredLanguageChoiceTest();

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    // Words split the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return runTests(argc, argv, {
        {QStringLiteral("WordScore"), makeWordScoreTest},
        {QStringLiteral("HighlightSearchTermHelper"), makeHighlightSearchTermHelperTest},
        {QStringLiteral("referenceController"), makeReferenceControllerTest},
        {QStringLiteral("TMXPreparedSearch"), makeTMXPreparedSearchTest},
        {QStringLiteral("DefaultLanguages"), makeDefaultLanguagesTest},
        {QStringLiteral("StoredLanguageChoice"), makeStoredLanguageChoiceTest},
    });
}
