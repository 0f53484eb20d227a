#include "FakePane.h"

#include <QObject>

// Offers one pane, "General" unless the build names another; built twice with one class.
class FakeGeneralPanePlugin final : public QObject, public PreferencePanePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreferencePanePlugin_iid)
    Q_INTERFACES(PreferencePanePlugin)
public:
    std::vector<std::unique_ptr<PreferencePane>> preferencePanes() override
    {
        std::vector<std::unique_ptr<PreferencePane>> panes;
        panes.push_back(std::make_unique<FakePane>(QStringLiteral(FAKE_PANE_NAME), QSize(300, 200)));
        return panes;
    }
};

#include "FakeGeneralPanePlugin.moc"
