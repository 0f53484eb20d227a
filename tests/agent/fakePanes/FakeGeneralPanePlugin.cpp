#include "FakePane.h"

#include <QObject>

#ifndef FAKE_PANE_LABEL
#define FAKE_PANE_LABEL "" // labelled with its id
#endif

// Offers one pane, "General" unless the build names another, labelled with its id unless the
// build gives a label; built several times with one class.
class FakeGeneralPanePlugin final : public QObject, public PreferencePanePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreferencePanePlugin_iid)
    Q_INTERFACES(PreferencePanePlugin)
public:
    std::vector<std::unique_ptr<PreferencePane>> preferencePanes() override
    {
        std::vector<std::unique_ptr<PreferencePane>> panes;
        panes.push_back(std::make_unique<FakePane>(QStringLiteral(FAKE_PANE_NAME), QSize(300, 200), true,
                                                   QStringLiteral(FAKE_PANE_LABEL)));
        return panes;
    }
};

#include "FakeGeneralPanePlugin.moc"
