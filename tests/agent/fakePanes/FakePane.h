#pragma once

#include <widgets/PreferencePane.h>

#include <QLabel>

#include <memory>

// A pane of the fake plug-ins: a label of a given least size, or no view at all.
class FakePane final : public PreferencePane
{
public:
    FakePane(const QString &name, QSize viewSize, bool hasView = true)
        : m_name(name)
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
    QString paneName() const override { return m_name; }
    QIcon paneIcon() const override { return {}; }
    QString paneToolTip() const override { return QStringLiteral("Tip for ") + m_name; }
    bool allowsHorizontalResizing() const override { return false; }
    bool allowsVerticalResizing() const override { return false; }

private:
    QString m_name;
    QSize m_viewSize;
    bool m_hasView;
    std::unique_ptr<QLabel> m_view;
};
