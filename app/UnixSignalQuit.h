#pragma once

// Makes SIGINT, SIGTERM and SIGHUP end the event loop, and the loop of a modal dialog that is
// open, so the program quits as from its menu (settings written, hot keys released) instead of
// dying mid-way.
void quitEventLoopOnTerminationSignals();
