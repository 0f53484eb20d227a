#include "FrontApplicationTracker.h"

#include "AgentLogging.h"
#include "AgentSettings.h"

#include <foundation/Settings.h>

#include <QGuiApplication>
#include <QWidget>

FrontApplicationTracker::FrontApplicationTracker(QWidget &panel, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
{
    QString own = QGuiApplication::applicationName();
    if (!own.isEmpty())
        own[0] = own[0].toUpper(); // the class part of WM_CLASS that Qt gives our windows
    setOwnApplicationIdentity(own);
    m_frontIdentity = m_frontApplication.currentIdentity();
    connect(&m_frontApplication, &FrontApplication::frontApplicationChanged, this,
            &FrontApplicationTracker::frontApplicationSwitch);
}

FrontApplicationTracker::~FrontApplicationTracker() = default;

void FrontApplicationTracker::setOwnApplicationIdentity(const QString &identity)
{
    m_ownIdentity = identity;
}

const QString &FrontApplicationTracker::frontApplicationSignatureForPanel() const
{
    return m_frontApplicationSignatureForPanel;
}

void FrontApplicationTracker::panelWillShow()
{
    m_frontApplicationSignatureForPanel = m_frontIdentity;
    m_hiddenBySwitch = false; // shown again: the next switch away samples it anew
}

void FrontApplicationTracker::panelWillHide()
{
    m_hiddenBySwitch = false;
    m_wasVisible = false;
}

void FrontApplicationTracker::frontApplicationSwitch(const QString &identity)
{
    const bool back = identity == m_frontApplicationSignatureForPanel;
    const bool self = identity == m_ownIdentity;
    qCDebug(lcAgent).noquote() << QStringLiteral("in front: \"%1\"; the panel was shown over \"%2\"")
                                      .arg(identity, m_frontApplicationSignatureForPanel);
    if (!self)
        m_frontIdentity = identity;
    if (!Settings::shared().boolValue(AgentSettings::kHidePanelOnApplicationSwitch))
        return;
    // Another program in front means this one is not active: the window system's word on
    // activation can come later than the switch.
    if (!back && !self) {
        if (!m_hiddenBySwitch) {
            m_wasVisible = m_panel.isVisible();
            m_hiddenBySwitch = true;
        }
        m_panel.hide();
    } else if (back) {
        if (m_wasVisible)
            Q_EMIT showPanelRequested();
        m_hiddenBySwitch = false;
    }
}
