#include <TestRunner.h>

#include <QApplication>

std::unique_ptr<QObject> makeStatusItemTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return runTests(argc, argv, {
        {QStringLiteral("StatusItem"), makeStatusItemTest},
    });
}
