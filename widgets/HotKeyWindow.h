#pragma once

#include <widgets/HotKey.h>
#include <widgets/widgets_export.h>

#include <QDialog>

#include <optional>

class QLabel;

// The small modal window "Enter hotkey" in which the user presses a new combination. It shows
// the prompt and the modifiers held; the first key press with Ctrl or Super, or of a function
// key alone (F-keys, arrows, navigation keys), is taken and closes the window. Other presses
// are swallowed, so typing cannot leave a plain letter as a global hot key. Escape alone or
// closing the window takes nothing.
class TARVEL_WIDGETS_EXPORT HotKeyWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HotKeyWindow)
public:
    explicit HotKeyWindow(QWidget *parent = nullptr);
    ~HotKeyWindow() override;

    QString actionDescriptor() const;
    void setActionDescriptor(const QString &prompt);
    // What the window shows of the combination being pressed.
    QString combinationText() const;
    // The combination taken, none while editing or after a cancel.
    std::optional<HotKey> capturedHotKey() const;

    // Runs the window modally; the combination taken, none when cancelled.
    static std::optional<HotKey> capture(QWidget *parent, const QString &prompt);
    // Whether a key press makes a combination: with Ctrl or Super, or a function key alone.
    static bool acceptsKeyPress(Qt::Key key, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void hotKeyCaptured(const HotKey &captured);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showModifiersHeld(const QKeyEvent &event, bool pressed);

    QLabel *m_prompt;
    QLabel *m_combination;
    std::optional<HotKey> m_captured;
};
