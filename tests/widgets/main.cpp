#include <TestRunner.h>

#include <QApplication>

std::unique_ptr<QObject> makeMessageBoxAlertPresenterTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvel"));
    return runTests(argc, argv, {
        {QStringLiteral("MessageBoxAlertPresenter"), makeMessageBoxAlertPresenterTest},
    });
}
