#pragma once

#include <widgets/widgets_export.h>

#include <widgets/ApplicationInstancePath.h>

#include <foundation/ListController.h>

#include <QList>
#include <QString>

#include <memory>

class ApplicationListControllerDelegate;

/*
 * The installed applications that can open files of one extension, as a list for choosers
 * such as open-with menus. Setting the extension or the role fills the list from the
 * desktop's application registry, ordered by the applications' descriptions; the list is not
 * refreshed when applications are installed or removed later. Objects are
 * ApplicationInstancePath values owned by the controller, read by the key paths "path",
 * "displayName" and "description".
 *
 * Roles map onto the registry as follows: a mask with the viewer bit (all roles included)
 * asks for every application that can open the type, its own or through a parent type; the
 * editor bit alone asks for the applications that declare the type or that the user
 * associated with it; a mask with neither (the shell role) finds none, as desktop entries
 * have no such role.
 */
class TARVEL_WIDGETS_EXPORT ApplicationListController : public ListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationListController)
public:
    static constexpr quint32 kViewerRole = 2;
    static constexpr quint32 kEditorRole = 4;
    static constexpr quint32 kShellRole = 8;
    static constexpr quint32 kAllRoles = 0xFFFFFFFF;

    explicit ApplicationListController(QObject *parent = nullptr);
    ~ApplicationListController() override;

    // The applications for the extension `type` (without the full stop) in `role`, sorted by
    // description; empty for an extension of no known file type.
    static QList<ApplicationInstancePath> applicationsThatCanHandleFileOfType(const QString &type, quint32 role);
    // Registers the one-way conversions of application values: "applicationInstancePathTransformer"
    // (a value to its .desktop path) and "applicationInstancePathFromDataTransformer" (its
    // stored form to the path).
    static void registerTransformers();

    QString filetypeSuffix() const;
    // Rebuilds the list only when the extension differs from the current one.
    void setFiletypeSuffix(const QString &suffix);
    quint32 appRole() const;
    void setAppRole(quint32 role);
    bool didFindApps() const;
    ApplicationListControllerDelegate *delegate() const;
    void setDelegate(ApplicationListControllerDelegate *delegate); // not owned

    void loadApplications();
    bool shouldAddApplicationPath(const QString &path);
    // The listed applications in content order.
    QList<ApplicationInstancePath> applications() const;

Q_SIGNALS:
    // Also sent when the extension changes and the answer stays the same.
    void didFindAppsChanged(bool didFindApps);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
