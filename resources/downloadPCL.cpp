/*
 * Builds the single-file download job by wrapping the bytes in PiecesJobFrame.
 */
#include "downloadPCL.h"

QByteArray DownloadFileJob(const AppState &s, const QByteArray &file, FileFraming framing)
{
    return Framed(PiecesJobFrame(s, framing), file);
}
