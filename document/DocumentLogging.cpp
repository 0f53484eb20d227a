/*
 * Defines the document layer's logging category, with debug and info messages off by default.
 */
#include "DocumentLogging.h"

Q_LOGGING_CATEGORY(lcDocument, "tarvel.document", QtWarningMsg)
