#pragma once
// The single-file download: its texts and its job.
#include "appstate.h"
#include "modConstants.h"

namespace downloadPCL {
inline const QString Caption = QStringLiteral("Download File");
inline const QString Tag = QStringLiteral("Download File");
inline const QString HelpTopic = QStringLiteral("5");
inline const QString Filter = QStringLiteral("All Files (*.*)|*.*");
// Characters the file box refuses, typed or pasted ("/" is the folder separator here).
inline const QString RefusedChars = QStringLiteral("*?<>|\"");
inline const QString NoFileMessage =
    QStringLiteral("Please click Open from the File menu to select a file to download.");
inline const QString Confirmation = QStringLiteral("The PCL / Text file has been sent to the selected printer.");
}  // namespace downloadPCL

// The pieces the three boxes add around the file: chkUEL jobHeader, chkAdmin login, chkDownload
// bracket.
using FileFraming = FramePieces;

// The file's bytes, unchanged, in PiecesJobFrame of the pieces asked for.
QByteArray DownloadFileJob(const AppState &s, const QByteArray &file, FileFraming framing);
