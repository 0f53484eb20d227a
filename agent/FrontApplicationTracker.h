#pragma once

#include <agent/agent_export.h>

#include <platform/FrontApplication.h>

#include <QObject>
#include <QString>

class QWidget;

/*
 * Follows the program in front for the panel. It remembers the program the panel was last
 * shown over; with "hidePanelOnApplicationSwitch" the panel hides while another program is in
 * front and comes back with that one. This program's own windows coming to the front change
 * nothing, and a panel the user put away stays away. Main thread only.
 */
class TARVEL_AGENT_EXPORT FrontApplicationTracker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrontApplicationTracker)
public:
    explicit FrontApplicationTracker(QWidget &panel, QObject *parent = nullptr);
    ~FrontApplicationTracker() override;

    // This program's own name among the desktop's programs.
    void setOwnApplicationIdentity(const QString &identity);
    // The program last known to be in front when the panel was last shown.
    const QString &frontApplicationSignatureForPanel() const;
    // Another program came to the front.
    void frontApplicationSwitch(const QString &identity);
    // The panel is about to show over the program in front.
    void panelWillShow();
    // The user puts the panel away: a later switch back must not bring it along.
    void panelWillHide();

Q_SIGNALS:
    // The program the panel was shown over is back in front.
    void showPanelRequested();

private:
    QWidget &m_panel;
    FrontApplication m_frontApplication;
    QString m_ownIdentity;
    QString m_frontIdentity;
    QString m_frontApplicationSignatureForPanel;
    bool m_hiddenBySwitch = false;
    bool m_wasVisible = false;
};
