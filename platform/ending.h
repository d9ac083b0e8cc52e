#pragma once

// Ends the program with status 0, once its main window has closed and written the settings.
// With nothing waiting below the current event, the event loop quits and main returns the
// normal way. Quitting would return into a run that waits below (in a message box, a modal
// window or page, a popup menu, or a pause that handles events) and let it go on, every later
// box answering at once and its next steps sent, so then the process ends here.
void EndProgram();
