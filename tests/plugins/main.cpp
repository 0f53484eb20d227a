#include <TestRunner.h>

#include <QApplication>

std::unique_ptr<QObject> makeTarvelPreferencePane_GeneralTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return runTests(argc, argv, {
        {QStringLiteral("TarvelPreferencePane_General"), makeTarvelPreferencePane_GeneralTest},
    });
}
