#pragma once

// Makes SIGINT, SIGTERM and SIGHUP end the event loop, so the program quits as from its menu
// (settings written, hot keys released) instead of dying mid-way.
void quitEventLoopOnTerminationSignals();
