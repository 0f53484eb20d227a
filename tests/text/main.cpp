#include <TestRunner.h>

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>

std::unique_ptr<QObject> makeCharacterSetTest();
std::unique_ptr<QObject> makeTextMungerTest();
std::unique_ptr<QObject> makeTMXStringExtensionsTest();
std::unique_ptr<QObject> makeTextLoopsTest();
std::unique_ptr<QObject> makeTMXLanguageCodeTransformerTest();
std::unique_ptr<QObject> makeTMXSystemLanguageControllerTest();
std::unique_ptr<QObject> makeTextThreadsTest();

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
    // The shared settings go to a test folder, never the user's; words split the same on
    // every machine.
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return runTests(argc, argv, {
        {QStringLiteral("CharacterSet"), makeCharacterSetTest},
        {QStringLiteral("TextMunger"), makeTextMungerTest},
        {QStringLiteral("TMXStringExtensions"), makeTMXStringExtensionsTest},
        {QStringLiteral("TextLoops"), makeTextLoopsTest},
        {QStringLiteral("TMXLanguageCodeTransformer"), makeTMXLanguageCodeTransformerTest},
        {QStringLiteral("TMXSystemLanguageController"), makeTMXSystemLanguageControllerTest},
        {QStringLiteral("TextThreads"), makeTextThreadsTest},
    });
}
