/*
 * Defines the store's logging category, which by default passes warnings and worse.
 */
#include "StoreLogging.h"

Q_LOGGING_CATEGORY(lcStore, "tarvel.store", QtWarningMsg)
