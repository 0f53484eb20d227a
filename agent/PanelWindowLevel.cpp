/*
 * Sets or clears the stay-on-top hint of the panel's window by watching the show and hide events
 * of the application's widgets. The event filter hands dialogs and watched windows to follow,
 * which keeps m_shown, and apply derives the hint from whether that set is empty.
 */
#include "PanelWindowLevel.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>

PanelWindowLevel::PanelWindowLevel(QWidget *panel, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
{
    qApp->installEventFilter(this);
}

PanelWindowLevel::~PanelWindowLevel()
{
    // qApp is null once the application object is gone, and its filters with it.
    if (qApp)
        qApp->removeEventFilter(this);
}

void PanelWindowLevel::watch(QWidget *window)
{
    if (m_watched.contains(window))
        return;
    m_watched.insert(window);
    connect(window, &QObject::destroyed, this, &PanelWindowLevel::forget, Qt::UniqueConnection);
    // A window already on screen sends no show event now, so it is counted here.
    if (window->isVisible())
        follow(window, true);
}

bool PanelWindowLevel::isFloating() const
{
    return m_shown.isEmpty();
}

bool PanelWindowLevel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->isWindow())
        return false;
    if (widget == m_panel)
        apply(); // the panel's window may be new, made with the widget's own flags
    else if (counts(widget))
        follow(widget, type == QEvent::Show);
    // False lets the event go on to its widget.
    return false;
}

bool PanelWindowLevel::counts(const QWidget *window) const
{
    return qobject_cast<const QDialog *>(window) || m_watched.contains(window);
}

void PanelWindowLevel::follow(QWidget *window, bool shown)
{
    const bool changed = shown ? !m_shown.contains(window) : m_shown.contains(window);
    if (!changed)
        return;
    if (shown) {
        m_shown.insert(window);
        // A window deleted while on screen may send no hide.
        connect(window, &QObject::destroyed, this, &PanelWindowLevel::forget, Qt::UniqueConnection);
    } else {
        m_shown.remove(window);
    }
    apply();
}

void PanelWindowLevel::forget(QObject *window)
{
    // Only the address serves as a key: when `destroyed` is sent, the QWidget part is already
    // gone.
    m_watched.remove(window);
    if (m_shown.remove(window))
        apply();
}

// The window's flag alone: changing the widget's flags would hide and show the panel again.
void PanelWindowLevel::apply()
{
    // The handle is null until the native window exists; the panel's show event calls apply again.
    if (QWindow *window = m_panel->windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, isFloating());
}
