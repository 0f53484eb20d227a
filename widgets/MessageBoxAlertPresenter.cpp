/*
 * Turns an alert request into a message box, runs it and returns the index of the clicked title.
 * Once installed as the presenter, the blocking call builds the box, brings it to the front when
 * its event loop starts and reads the index back from the clicked button. The index travels as a
 * property on the buttons, because their order on screen need not match the order of the titles.
 */
#include "MessageBoxAlertPresenter.h"

#include <foundation/Alert.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr char kButtonIndex[] = "tarvelAlertButtonIndex";

QMessageBox::Icon iconOf(AlertRequest::Style style)
{
    switch (style) {
    case AlertRequest::Style::Information:
        return QMessageBox::Information;
    case AlertRequest::Style::Critical:
        return QMessageBox::Critical;
    case AlertRequest::Style::Warning:
        break;
    }
    // A value outside the three styles also ends here as a warning.
    return QMessageBox::Warning;
}
} // namespace

void MessageBoxAlertPresenter::install()
{
    Alert::setPresenter(&MessageBoxAlertPresenter::present);
}

std::unique_ptr<QMessageBox> MessageBoxAlertPresenter::messageBox(const AlertRequest &request)
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(Alert::windowTitle(QGuiApplication::applicationDisplayName()));
    box->setIcon(iconOf(request.style));
    box->setText(request.message);
    box->setInformativeText(request.informativeText);
    const QStringList titles = request.buttonTitles();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QPushButton *button = box->addButton(titles.at(i), i == 0 ? QMessageBox::AcceptRole
                                                                    : QMessageBox::RejectRole);
        button->setProperty(kButtonIndex, int(i)); // the box orders its buttons by role
        if (i == 0)
            box->setDefaultButton(button);
    }
    return box;
}

int MessageBoxAlertPresenter::present(const AlertRequest &request)
{
    auto box = messageBox(request);
    // The agent has no window of its own in front; the alert must not open behind others.
    QTimer::singleShot(0, box.get(), [b = box.get()] {
        // The zero timer fires inside exec's event loop, when the box is already shown; as the
        // timer's context, the box cancels the call if it is destroyed first.
        b->raise();
        b->activateWindow();
    });
    box->exec();
    QAbstractButton *clicked = box->clickedButton();
    return clicked ? clicked->property(kButtonIndex).toInt() : 0;
}
