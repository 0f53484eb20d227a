#include <TestRunner.h>

#include <QApplication>
#include <QLocale>

std::unique_ptr<QObject> makeMessageBoxAlertPresenterTest();
std::unique_ptr<QObject> makeSearchTermHighlighterTest();
std::unique_ptr<QObject> makeTransparentTableViewCell_WithHighlighterTest();
std::unique_ptr<QObject> makeNSStringWithHighlightedSearchTermTransformerTest();
std::unique_ptr<QObject> makePathValueTransformersTest();
std::unique_ptr<QObject> makeListControllerCommandsTest();
std::unique_ptr<QObject> makehotKeyTest();
std::unique_ptr<QObject> makehotKeyWindowTest();
std::unique_ptr<QObject> makeTextWrappingTableTest();
std::unique_ptr<QObject> makeTMXRowHeightTransformerTest();
std::unique_ptr<QObject> makeDroppableFileTableViewTest();
std::unique_ptr<QObject> makeapplicationInstanceArrayControllerTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvel"));
    // Words split the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return runTests(argc, argv, {
        {QStringLiteral("MessageBoxAlertPresenter"), makeMessageBoxAlertPresenterTest},
        {QStringLiteral("SearchTermHighlighter"), makeSearchTermHighlighterTest},
        {QStringLiteral("TransparentTableViewCell_WithHighlighter"), makeTransparentTableViewCell_WithHighlighterTest},
        {QStringLiteral("NSStringWithHighlightedSearchTermTransformer"), makeNSStringWithHighlightedSearchTermTransformerTest},
        {QStringLiteral("PathValueTransformers"), makePathValueTransformersTest},
        {QStringLiteral("ListControllerCommands"), makeListControllerCommandsTest},
        {QStringLiteral("hotKey"), makehotKeyTest},
        {QStringLiteral("hotKeyWindow"), makehotKeyWindowTest},
        {QStringLiteral("TextWrappingTable"), makeTextWrappingTableTest},
        {QStringLiteral("TMXRowHeightTransformer"), makeTMXRowHeightTransformerTest},
        {QStringLiteral("DroppableFileTableView"), makeDroppableFileTableViewTest},
        {QStringLiteral("applicationInstanceArrayController"), makeapplicationInstanceArrayControllerTest},
    });
}
