#pragma once

// Ends the program with status 0, once its main window has closed and written the settings.
// With nothing waiting below the current event, the event loop quits and main returns the
// normal way. Quitting would return into a run that waits below (in a message box, a modal
// window or page, a popup menu, or a pause that handles events) and let it go on, every later
// box answering at once and its next steps sent, so then the process ends here.
void EndProgram();

// Notes a termination request (SIGTERM, SIGINT, SIGHUP) the moment it comes; safe in a signal
// handler. The program acts on it when it next handles events.
void NoteTerminationRequest();
// Whether the program is about to end: a termination request has come, or the display has gone
// (Qt ends the program when it next handles events). A run of sends, which handles no events
// between them, asks before each one and goes no further.
bool ProgramEnding();
// Tests: forgets a termination request noted.
void ForgetTerminationRequest();
