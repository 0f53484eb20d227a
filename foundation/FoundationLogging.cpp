/*
 * Defines the foundation logging category, silent below warnings by default.
 */
#include "FoundationLogging.h"

Q_LOGGING_CATEGORY(lcFoundation, "tarvel.foundation", QtWarningMsg)
