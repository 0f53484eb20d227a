#include <QObject>
#include <QtPlugin>

// A plug-in of another kind: its principal class is no pane plug-in.
class FakeOtherInterfacePlugin final : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.tarvel.Tarvel.Tests.SomethingElse/1")
};

#include "FakeOtherInterfacePlugin.moc"
