/*
 * Runs the agent's test classes in one program: main hands runTests a map from class name to
 * factory, so a test object is made just before its class runs.
 */
#include <TestRunner.h>

#include <QApplication>

std::unique_ptr<QObject> makeDorrin_AppDelegateTest();
std::unique_ptr<QObject> makeStatusItemTest();
std::unique_ptr<QObject> makeTMXFileGroupLoaderTest();
std::unique_ptr<QObject> makeTMXFileGroupPopupButtonTest();
std::unique_ptr<QObject> makeTMXHudWindowTest();
std::unique_ptr<QObject> makeTarvelTextViewTest();
std::unique_ptr<QObject> makeTarvelPreferencesControllerTest();
std::unique_ptr<QObject> makePanelWindowLevelTest();

int main(int argc, char *argv[])
{
    // Made before runTests because widgets and the clipboard need an application, and because
    // QApplication removes Qt's own options, such as -platform, from argc and argv before the
    // first argument is read as a class name.
    QApplication app(argc, argv);
    return runTests(argc, argv, {
        {QStringLiteral("Dorrin_AppDelegate"), makeDorrin_AppDelegateTest},
        {QStringLiteral("StatusItem"), makeStatusItemTest},
        {QStringLiteral("TMXFileGroupLoader"), makeTMXFileGroupLoaderTest},
        {QStringLiteral("TMXFileGroupPopupButton"), makeTMXFileGroupPopupButtonTest},
        {QStringLiteral("TMXHudWindow"), makeTMXHudWindowTest},
        {QStringLiteral("TarvelTextView"), makeTarvelTextViewTest},
        {QStringLiteral("TarvelPreferencesController"), makeTarvelPreferencesControllerTest},
        {QStringLiteral("PanelWindowLevel"), makePanelWindowLevelTest},
    });
}
