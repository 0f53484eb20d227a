/*
 * Defines the agent's log category, which passes warnings and worse unless logging rules say
 * otherwise.
 */
#include "AgentLogging.h"

Q_LOGGING_CATEGORY(lcAgent, "tarvel.agent", QtWarningMsg)
