#include <widgets/PreferencePane.h>

#include <QObject>

// Claims the pane interface in its metadata but does not implement it.
class FakeNotAPanePlugin final : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreferencePanePlugin_iid)
};

#include "FakeNotAPanePlugin.moc"
