/*
 * Defines the pane's logging category, which by default lets through warnings and worse but no
 * debug output.
 */
#include "TMXFilesPaneLogging.h"

Q_LOGGING_CATEGORY(lcTMXFilesPane, "tarvel.prefs.tmxfiles", QtWarningMsg)
