#pragma once

#include <platform/platform_export.h>

#include <QObject>
#include <QString>

#include <memory>

// Which application is in front: the class part of WM_CLASS of the window that the window
// manager names as active (_NET_ACTIVE_WINDOW). Needs X11 and an EWMH window manager; without
// them the identity stays empty and no change is ever announced.
class TARVEL_PLATFORM_EXPORT FrontApplication final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrontApplication)

public:
    explicit FrontApplication(QObject *parent = nullptr);
    ~FrontApplication() override;

    bool isAvailable() const;

    // Empty while no window is active or the window has no WM_CLASS.
    QString currentIdentity() const;

Q_SIGNALS:
    // Only when the identity differs from the last one announced: switching between two
    // windows of one application is no change.
    void frontApplicationChanged(const QString &identity);

private:
    class Private;
    std::unique_ptr<Private> d;
};
