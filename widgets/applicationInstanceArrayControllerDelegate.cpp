/*
 * Supplies the default answer, which ignores both arguments and accepts the application, so a
 * delegate overrides it only to leave some out.
 */
#include "applicationInstanceArrayControllerDelegate.h"

applicationInstanceArrayControllerDelegate::~applicationInstanceArrayControllerDelegate() = default;

bool applicationInstanceArrayControllerDelegate::shouldAddApplicationPath(applicationInstanceArrayController *,
                                                                          const QString &)
{
    return true;
}
