#pragma once
// Whole-file reads and writes, checked to the end.
#include <QByteArray>
#include <QString>
#include <functional>

// Writes the whole file through a temporary in the same folder and renames it over the old
// one only when every byte is on disk (write, flush and sync checked), so a failed write, a
// full disk included, leaves the old file whole. ownerOnly creates it 0600. Returns an empty
// text on success, else the system's reason.
[[nodiscard]] QString WriteFileSafely(const QString &path, const QByteArray &bytes, bool ownerOnly);

// Reads a whole regular file of at most maxSize bytes. Anything else (a folder, a pipe, a
// device) is refused before it is opened, so nothing can block. Returns an empty text on
// success, else why (a short phrase to follow "could not be read: ").
[[nodiscard]] QString ReadWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize);

// Makes the folder and every missing folder above it owner-only (0700), and takes group and
// other rights off the folder itself when it already exists with them. Returns an empty text
// on success, else what failed: the folder and the system's reason.
[[nodiscard]] QString MakeOwnerOnlyFolder(const QString &path);

// Test seam: while a hook is set, a read for which it returns a text fails with that text,
// as a read error of the file would, after the checks before opening. An empty function
// removes it.
void SetReadFaultHook(std::function<QString(const QString &path)> hook);
