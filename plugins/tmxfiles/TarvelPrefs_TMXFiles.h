#pragma once

#include <widgets/PreferencePane.h>

#include <QObject>

// The principal class of the "TMX files" pane plug-in.
class TarvelPrefs_TMXFiles final : public QObject, public PreferencePanePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreferencePanePlugin_iid)
    Q_INTERFACES(PreferencePanePlugin)
public:
    std::vector<std::unique_ptr<PreferencePane>> preferencePanes() override;
};
