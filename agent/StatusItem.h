#pragma once

#include <agent/agent_export.h>

#include <QObject>

#include <memory>

class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

/*
 * The agent's status item: a tray icon with the status menu (show panel, about, preferences,
 * open a document, the recent documents, search the open documents, quit). The menu's commands are signals; the
 * application object decides what they do. A click on the icon shows the panel.
 */
class TARVEL_AGENT_EXPORT StatusItem final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusItem)
public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    QMenu *menu() const;
    QSystemTrayIcon *trayIcon() const;
    QAction *quitAction() const;
    void show();

    // The image of the status item, drawn so that it reads on light and dark panels.
    static QIcon menuIcon();

Q_SIGNALS:
    void showPanelRequested();
    void openDocumentRequested();
    // The "Open Recent" menu is about to show: time to fill it.
    void recentDocumentsMenuAboutToShow(QMenu *menu);
    void searchOpenDocumentsRequested();
    void aboutRequested();
    void preferencesRequested();
    void quitRequested();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
