/*
 * Defines the widgets' logging category; debug messages stay off by default.
 */
#include "WidgetsLogging.h"

Q_LOGGING_CATEGORY(lcWidgets, "tarvel.widgets", QtWarningMsg)
