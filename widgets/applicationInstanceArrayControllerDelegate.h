#pragma once

#include <widgets/widgets_export.h>

#include <QString>

class applicationInstanceArrayController;

// What the owner of an application list may say about the applications it lists.
class TARVEL_WIDGETS_EXPORT applicationInstanceArrayControllerDelegate
{
public:
    virtual ~applicationInstanceArrayControllerDelegate();

    // Whether the application of the .desktop file at `path` is listed; true unless overridden.
    virtual bool shouldAddApplicationPath(applicationInstanceArrayController *controller, const QString &path);
};
