/*
 * Defines the module's log category, silent below warnings unless enabled.
 */
#include "PlatformLogging.h"

Q_LOGGING_CATEGORY(lcPlatform, "tarvel.platform", QtWarningMsg)
