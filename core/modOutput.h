#pragma once
#include "appstate.h"
#include "spooler.h"

// What one call of the output routine did.
struct OutputResult {
    bool printerTried = false;
    SpoolResult spool;         // when printerTried
    bool fileTried = false;
    bool fileOk = true;
    QString filePath;          // the file written, when fileTried and fileOk
    bool screenShown = false;
    bool outOfMemory = false;
    // The program is ending (ProgramEnding): the steps not yet begun were not, and nothing was
    // told of them. A caller begins and tells nothing further either.
    bool notBegun = false;
    QString message;           // the failure message shown to the user, if any
    // True when no step that ran failed and none was left unbegun (all toggles off counts as success).
    bool ok() const { return !outOfMemory && !notBegun && (!printerTried || spool.ok()) && fileOk; }
};

// Sends the job to the selected printer, a file and the screen, as the toggles say, in that
// order. A printer that cannot be found or a spooler that cannot be reached ends the call
// (no file, no screen); every failure is told to the user and shows in the result. Once the
// program is ending, no step is begun (a send handles no events, so a request can come during
// one: that send finishes whole).
OutputResult SendOutput(AppContext &ctx, QByteArray &job);
// The printer step alone, on the printer at TestPrinterIndex, whatever the toggles say.
OutputResult SendToTestPrinter(AppContext &ctx, QByteArray &job);
// The device name of the selected printer, on which pages printed through the driver come out.
QString SetSelectedPrinter(AppContext &ctx);
qint16 CountChar(const QString &text, QChar ch);

inline const QString OutputDocumentName = QStringLiteral("ZORV Utility");
inline const QString PrinterNotRecognized = QStringLiteral("The Printer was not recognized.");
inline const QString OutOfMemoryMessage =
    QStringLiteral("Output routine is out of memory.  Unable to display / print file data.");
