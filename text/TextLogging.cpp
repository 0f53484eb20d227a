/*
 * Defines the text logging category, silent below warnings by default.
 */
#include "TextLogging.h"

Q_LOGGING_CATEGORY(lcText, "tarvel.text", QtWarningMsg)
