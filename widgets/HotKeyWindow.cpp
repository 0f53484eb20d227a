/*
 * Runs a small modal dialog that turns one key press into a HotKey. The static entry point sets
 * the prompt, runs the dialog and then reads the captured value, which stays empty when the dialog
 * was rejected. Each showing clears that value and the lower label; modifier presses and key
 * releases only refresh the label. The first acceptable press stores the value, announces it by
 * signal and closes the dialog.
 */
#include "HotKeyWindow.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
// Keypad and group switch are left out, so they neither show in the label nor stop Escape from
// cancelling.
constexpr Qt::KeyboardModifiers kCombinationModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

Qt::KeyboardModifiers modifierOfKey(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return {};
    }
}
} // namespace

HotKeyWindow::HotKeyWindow(QWidget *parent)
    : QDialog(parent)
    , m_prompt(new QLabel(this))
    , m_combination(new QLabel(this))
{
    setWindowTitle(tr("Enter hotkey"));
    setModal(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(300, 80);
    m_prompt->setGeometry(10, 10, 280, 40);
    m_prompt->setWordWrap(true);
    m_prompt->setTextInteractionFlags(Qt::NoTextInteraction);
    m_combination->setGeometry(10, 50, 280, 20);
    m_combination->setAlignment(Qt::AlignCenter);
}

HotKeyWindow::~HotKeyWindow() = default;

QString HotKeyWindow::actionDescriptor() const
{
    return m_prompt->text();
}

void HotKeyWindow::setActionDescriptor(const QString &prompt)
{
    m_prompt->setText(prompt);
}

QString HotKeyWindow::combinationText() const
{
    return m_combination->text();
}

std::optional<HotKey> HotKeyWindow::capturedHotKey() const
{
    return m_captured;
}

std::optional<HotKey> HotKeyWindow::capture(QWidget *parent, const QString &prompt)
{
    HotKeyWindow window(parent);
    window.setActionDescriptor(prompt);
    window.exec();
    return window.capturedHotKey();
}

bool HotKeyWindow::acceptsKeyPress(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (HotKey::isModifierKey(key))
        return false;
    // Ctrl+L passes and so does F5 alone, while Alt+L and Shift+A are refused.
    return modifiers & (Qt::ControlModifier | Qt::MetaModifier) || HotKey::isFunctionKey(key);
}

void HotKeyWindow::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    const auto key = Qt::Key(event->key());
    if (HotKey::isModifierKey(key)) {
        showModifiersHeld(*event, true);
        return;
    }
    // Escape with a modifier goes on as an ordinary key, so Ctrl+Escape can be captured.
    if (key == Qt::Key_Escape && !(event->modifiers() & kCombinationModifiers)) {
        reject();
        return;
    }
    const HotKey pressed(*event);
    if (!pressed.validHotKey() || !acceptsKeyPress(key, event->modifiers()))
        return;
    // Stored before accept, which ends exec, because capture reads the value as soon as exec
    // returns.
    m_captured = pressed;
    m_combination->setText(pressed.menuItemString().value_or(QString()));
    Q_EMIT hotKeyCaptured(pressed);
    accept();
}

void HotKeyWindow::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    showModifiersHeld(*event, false);
}

void HotKeyWindow::showEvent(QShowEvent *event)
{
    m_captured.reset();
    m_combination->clear();
    QDialog::showEvent(event);
    setFocus(Qt::ActiveWindowFocusReason);
}

void HotKeyWindow::showModifiersHeld(const QKeyEvent &event, bool pressed)
{
    // The event's modifiers are the state around the key itself, which may or may not count
    // the modifier being pressed or released; its own modifier is settled here.
    const Qt::KeyboardModifiers own = modifierOfKey(Qt::Key(event.key()));
    const Qt::KeyboardModifiers held = event.modifiers() & kCombinationModifiers;
    // With Shift held, pressing Ctrl adds it to the text even if the event lacks it; releasing
    // Ctrl drops it even if the event still counts it.
    m_combination->setText(HotKey::modifierText(pressed ? held | own : held & ~own));
}
