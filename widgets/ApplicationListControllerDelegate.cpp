/*
 * The default answer lists the application, so a subclass overrides this just to leave some out.
 */
#include "ApplicationListControllerDelegate.h"

ApplicationListControllerDelegate::~ApplicationListControllerDelegate() = default;

bool ApplicationListControllerDelegate::shouldAddApplicationPath(ApplicationListController *,
                                                                          const QString &)
{
    return true;
}
