#pragma once

#include <widgets/widgets_export.h>

#include <QString>

class ApplicationListController;

// What the owner of an application list may say about the applications it lists.
class TARVEL_WIDGETS_EXPORT ApplicationListControllerDelegate
{
public:
    virtual ~ApplicationListControllerDelegate();

    // Whether the application of the .desktop file at `path` is listed; true unless overridden.
    virtual bool shouldAddApplicationPath(ApplicationListController *controller, const QString &path);
};
