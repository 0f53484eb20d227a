#include "FakePane.h"

#include <QObject>

// Offers "TMX files" (with a view unless the build says otherwise) and "Extra", a pane outside
// the program's pane order.
class FakeTMXPanePlugin final : public QObject, public PreferencePanePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreferencePanePlugin_iid)
    Q_INTERFACES(PreferencePanePlugin)
public:
    std::vector<std::unique_ptr<PreferencePane>> preferencePanes() override
    {
        std::vector<std::unique_ptr<PreferencePane>> panes;
        panes.push_back(std::make_unique<FakePane>(QStringLiteral("TMX files"), QSize(500, 400), FAKE_PANE_HAS_VIEW));
        panes.push_back(std::make_unique<FakePane>(QStringLiteral("Extra"), QSize(100, 100)));
        return panes;
    }
};

#include "FakeTMXPanePlugin.moc"
