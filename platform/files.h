#pragma once
// Whole-file reads and writes, checked to the end.
#include <QByteArray>
#include <QString>
#include <functional>

// Writes the whole file through a temporary in the same folder and renames it over the old
// one only when every byte is on disk (write, flush and sync checked), so a failed write, a
// full disk included, leaves the old file whole. The temporary is unnamed until then, named
// through /proc/self/fd; where that cannot be done (no unnamed files, no /proc), it is a named
// one. ownerOnly creates it 0600. Returns an empty text on success, else the system's reason.
[[nodiscard]] QString WriteFileSafely(const QString &path, const QByteArray &bytes, bool ownerOnly);

// Reads a whole regular file of at most maxSize bytes. Anything else (a folder, a pipe, a
// device) is refused before it is opened, so nothing can block. Returns an empty text on
// success, else why (a short phrase to follow "could not be read: ").
[[nodiscard]] QString ReadWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize);
// The same, appending the file's bytes to *bytes with room kept for roomAfter more, so that a
// job is built around a file without a second copy of it. *bytes is as before after an error.
[[nodiscard]] QString AppendWholeFile(const QString &path, QByteArray *bytes, qint64 maxSize, qsizetype roomAfter = 0);

// Makes room for capacity bytes in bytes (a no-op when there is room). A large buffer is
// allocated afresh and backed by huge pages where the system allows it before anything is
// copied in: fresh memory costs a page fault per page on first touch, 16,384 for 64 MiB of
// small pages against 32 of huge ones.
void ReserveLarge(QByteArray &bytes, qsizetype capacity);
// The same advice for a buffer of another kind, given before it is first written; nothing for
// one smaller than a huge page.
void AdviseHugePages(void *data, qsizetype size);
// A capacity in bytes of at least `bytes` with which a buffer of a huge page or more lies on
// whole huge pages, its first one included (where the system aligns such blocks).
qsizetype HugePageCapacity(qsizetype bytes);

// Makes the folder and every missing folder above it owner-only (0700), and takes group and
// other rights off the folder itself when it already exists with them. Returns an empty text
// on success, else what failed: the folder and the system's reason.
[[nodiscard]] QString MakeOwnerOnlyFolder(const QString &path);

// Test seam: while a hook is set, a read for which it returns a text fails with that text,
// as a read error of the file would, after the checks before opening. An empty function
// removes it.
void SetReadFaultHook(std::function<QString(const QString &path)> hook);

// Test seam: the folder in which an open file is found by its descriptor, to name an unnamed
// file ("/proc/self/fd/" unless set; an empty text sets that back).
void SetDescriptorFolder(const QByteArray &folder);
