#include <TestRunner.h>

#include <QApplication>

std::unique_ptr<QObject> makeTarvelPreferencePane_TMXTest();
std::unique_ptr<QObject> makeTarvelPrefs_TMXFilesTest();
std::unique_ptr<QObject> makeTarvelPreferencePane_GeneralTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvel"));
    return runTests(argc, argv, {
        {QStringLiteral("TarvelPreferencePane_TMX"), makeTarvelPreferencePane_TMXTest},
        {QStringLiteral("TarvelPrefs_TMXFiles"), makeTarvelPrefs_TMXFilesTest},
        {QStringLiteral("TarvelPreferencePane_General"), makeTarvelPreferencePane_GeneralTest},
    });
}
