/*
 * Desktop actions handed straight to Qt: opening links, starting detached programs, finding
 * executables on PATH and checking for files.
 */
#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool QtShell::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

bool QtShell::startProgram(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

QString QtShell::findProgram(const QString &name) { return QStandardPaths::findExecutable(name); }

bool QtShell::fileExists(const QString &path)
{
    const QFileInfo fi(path);
    // A folder, or a link whose target is missing, counts as no file.
    return fi.exists() && fi.isFile();
}
