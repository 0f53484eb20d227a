#pragma once

#include <widgets/PreferencePane.h>

#include <QObject>

// The principal class of the "General" pane plug-in, the module TarvelPrefs_General. Its name
// is the system's principal class name, which the host tells plug-ins apart by, and so not the
// module's.
class TarvelPreferencePane_General final : public QObject, public PreferencePanePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreferencePanePlugin_iid)
    Q_INTERFACES(PreferencePanePlugin)
public:
    std::vector<std::unique_ptr<PreferencePane>> preferencePanes() override;
};
