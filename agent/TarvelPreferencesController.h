#pragma once

#include <agent/agent_export.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMainWindow;

/*
 * The owner of the preferences window. On the first showing it loads every pane plug-in (a
 * `*.tarvelPrefsPane` module) found directly in its pane folder, gives each pane whose id is in
 * the pane order a toolbar item labelled with its name, and opens on the pane shown last.
 * Plug-ins, panes and the window then live as long as the controller; closing the window only
 * hides it and announces `preferencesWindowWillClose`, which the agent follows to apply what the
 * panes changed. The first controller made is the shared one. Main thread only.
 */
class TARVEL_AGENT_EXPORT TarvelPreferencesController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TarvelPreferencesController)
public:
    // Panes from the program's own pane folder.
    explicit TarvelPreferencesController(QObject *parent = nullptr);
    // Panes from `paneFolder` instead.
    explicit TarvelPreferencesController(const QString &paneFolder, QObject *parent = nullptr);
    ~TarvelPreferencesController() override;

    // The first controller made and still alive; none before.
    static TarvelPreferencesController *sharedInstance();
    // The folder installed beside the program: <program folder>/../lib/tarvel/PreferencePanes.
    static QString defaultPaneFolder();
    static QString paneExtension();
    // The ids of the panes that get a toolbar item, in its order.
    static QStringList paneOrder();

    QString paneFolder() const;
    // Shows the window, loading the plug-ins on the first call. When no pane can be shown, an
    // alert says so and no window appears.
    void showPreferences();
    // Shows the pane `id`; false, and the window stays as it was, when there is no such pane
    // or it has no view.
    bool showPane(const QString &id);

    // None before the first `showPreferences`.
    QMainWindow *window() const;
    // The ids of the panes loaded, toolbar or not, in the order they were found.
    QStringList loadedPaneIds() const;
    // The id of the pane on show, empty before one was shown.
    QString currentPaneId() const;

Q_SIGNALS:
    void preferencesWindowWillClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPanes();
    void loadPlugin(const QString &path);
    void buildWindow();
    bool showFirstPane();
    void fitWindowToPane(bool allowsHorizontalResizing, bool allowsVerticalResizing);
    void centreWindow();

    struct Private;
    std::unique_ptr<Private> d;
};
