#pragma once

#include <widgets/PreferencePane.h>

#include <QLabel>

#include <memory>

// A pane of the fake plug-ins: a label of a given least size, or no view at all. Its name is
// its id unless it is given one; icon and size are the interface's defaults.
class FakePane final : public PreferencePane
{
public:
    FakePane(const QString &id, QSize viewSize, bool hasView = true, const QString &name = {})
        : m_id(id)
        , m_name(name.isEmpty() ? id : name)
        , m_viewSize(viewSize)
        , m_hasView(hasView)
    {
    }

    QWidget *paneView() override
    {
        if (!m_hasView)
            return nullptr;
        if (!m_view) {
            m_view = std::make_unique<QLabel>(m_name);
            m_view->setMinimumSize(m_viewSize);
        }
        return m_view.get();
    }
    QString paneId() const override { return m_id; }
    QString paneName() const override { return m_name; }
    QString paneToolTip() const override { return QStringLiteral("Tip for ") + m_name; }

private:
    QString m_id;
    QString m_name;
    QSize m_viewSize;
    bool m_hasView;
    std::unique_ptr<QLabel> m_view;
};
