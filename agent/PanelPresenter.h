#pragma once

#include <agent/agent_export.h>

#include <QObject>

class TMXHudWindow;

/*
 * Shows and puts away the lookup panel for the agent's commands. Shown, the panel is expanded
 * with "uncollapseHiddenPanel", placed where it was left (near the top right of the screen the
 * first time) and brought to the front, the typing cursor in the search field with
 * "focusSearchField". Each showing and each putting away is told first, so that what follows
 * the program in front knows which program the panel is shown over. Main thread only.
 */
class TARVEL_AGENT_EXPORT PanelPresenter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelPresenter)
public:
    explicit PanelPresenter(TMXHudWindow &panel, QObject *parent = nullptr);
    ~PanelPresenter() override;

    void showPanel();
    // `activate`: the panel takes the keyboard even where "focusSearchField" leaves it elsewhere.
    void presentPanel(bool activate);
    // Put away as the user's choice (Escape, the panel hot key): the window manager gives the
    // keyboard back to the window that had it before.
    void hidePanel();
    // On screen and not minimised: a minimised panel counts as visible to the window system.
    bool isPanelOnScreen() const;

Q_SIGNALS:
    void panelWillShow();
    void panelWillHide();

private:
    TMXHudWindow &m_panel;
    bool m_placed = false;
};
