/*
 * Builds the tray icon and its menu, and turns the menu's choices and a click on the icon into
 * signals for others to act on. The submenu of recent documents is handed out each time it is
 * about to open, so its content can be made fresh. The constructor sets everything up, but the
 * icon stays hidden until show is called.
 */
#include "StatusItem.h"

#include "AgentLogging.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

// Members go in reverse order, so the tray icon is destroyed before the menu it points to; a tray
// icon does not own its context menu.
struct StatusItem::Private
{
    QMenu menu;
    QSystemTrayIcon tray;
    QAction *quit = nullptr;
};

StatusItem::StatusItem(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    connect(d->menu.addAction(tr("Show panel")), &QAction::triggered, this, &StatusItem::showPanelRequested);
    QAction *about = d->menu.addAction(tr("About Tarvel"));
    // The menu roles take effect on macOS, where Qt moves such actions to the application menu.
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &StatusItem::aboutRequested);
    QAction *preferences = d->menu.addAction(tr("Preferences…"));
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, &StatusItem::preferencesRequested);
    d->menu.addSeparator();
    connect(d->menu.addAction(tr("Open…")), &QAction::triggered, this, &StatusItem::openDocumentRequested);
    QMenu *recent = d->menu.addMenu(tr("Open Recent"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { Q_EMIT recentDocumentsMenuAboutToShow(recent); });
    connect(d->menu.addAction(tr("Search Open Documents…")), &QAction::triggered, this,
            &StatusItem::searchOpenDocumentsRequested);
    d->menu.addSeparator();
    d->quit = d->menu.addAction(tr("Quit"));
    d->quit->setMenuRole(QAction::QuitRole);
    connect(d->quit, &QAction::triggered, this, &StatusItem::quitRequested);
    d->tray.setIcon(menuIcon());
    d->tray.setToolTip(tr("Tarvel"));
    d->tray.setContextMenu(&d->menu);
    connect(&d->tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click. The request for the context menu comes with another reason,
        // so opening the menu does not bring up the panel as well.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT showPanelRequested();
    });
}

StatusItem::~StatusItem() = default;

QMenu *StatusItem::menu() const
{
    return &d->menu;
}

QSystemTrayIcon *StatusItem::trayIcon() const
{
    return &d->tray;
}

QAction *StatusItem::quitAction() const
{
    return d->quit;
}

void StatusItem::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcAgent) << "no system tray yet; the status item appears when one starts";
    d->tray.show();
}

QIcon StatusItem::menuIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap's pixels are undefined; this clears the part outside the rounded tile.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At size 16 the margin is 1, the tile 14 wide and the font 11 pixels; at 32 they are 2,
        // 28 and 23.
        const qreal margin = size / 16.0;
        QPainterPath tile;
        tile.addRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size / 5.0, size / 5.0);
        p.fillPath(tile, QColor(0x2f, 0x5d, 0x8a));
        QFont font;
        font.setBold(true);
        font.setPixelSize(int(size * 0.72));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
        icon.addPixmap(pixmap);
    }
    return icon;
}
