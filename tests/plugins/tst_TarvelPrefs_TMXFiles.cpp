/*
 * Loads the built plug-in through QPluginLoader, checks its interface ID and then the one pane it
 * hands out, step by step, since each check relies on the one before it having passed.
 */
#include <TestRunner.h>

#include <widgets/PreferencePane.h>

#include <QPluginLoader>
#include <QTest>

// The built plug-in, loaded as the preferences window loads it.
class tst_TarvelPrefs_TMXFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offersTheTMXFilesPane()
    {
        QPluginLoader loader(QStringLiteral(TMXFILES_PLUGIN_FILE));
        QVERIFY2(loader.load(), qPrintable(loader.errorString()));
        QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(PreferencePanePlugin_iid));
        auto *plugin = qobject_cast<PreferencePanePlugin *>(loader.instance());
        QVERIFY(plugin);

        // The vector owns the panes and frees them when the test returns. The plug-in's code is
        // still in memory then, as QPluginLoader's destructor does not unload.
        const std::vector<std::unique_ptr<PreferencePane>> panes = plugin->preferencePanes();
        QCOMPARE(panes.size(), 1u);
        QCOMPARE(panes.front()->paneId(), QStringLiteral("TMX files"));
        QCOMPARE(panes.front()->paneName(), QStringLiteral("TMX files"));
        QCOMPARE(panes.front()->paneToolTip(), QStringLiteral("TMX file groups for Tarvel."));
        QVERIFY(!panes.front()->allowsHorizontalResizing());
        QVERIFY(!panes.front()->allowsVerticalResizing());
        QVERIFY(panes.front()->paneView());
    }
};

TARVEL_TEST_CLASS(tst_TarvelPrefs_TMXFiles)

#include "tst_TarvelPrefs_TMXFiles.moc"
