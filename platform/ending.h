#pragma once

// Whether code below the current event waits for it to return: a nested event loop (a message
// box, a modal window or page, a popup menu) or a wait that handles events.
bool RunWaitsBelow();

// Ends the program with status 0, once its main window has closed and written the settings.
// With nothing waiting below, the event loop quits and main returns the normal way. Quitting
// would return into a run that waits below and let it go on (every later box answering at once,
// its next steps sent), so then the process ends here.
void EndProgram();
