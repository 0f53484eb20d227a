/*
 * Defines the editor's log category; by default, messages below warning level stay off.
 */
#include "EditorLogging.h"

Q_LOGGING_CATEGORY(lcEditor, "tarvel.editor", QtWarningMsg)
