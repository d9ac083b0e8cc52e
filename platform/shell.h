#pragma once
#include <QString>
#include <QStringList>

class QUrl;

// Desktop services: opening pages and starting programs.
class IShell {
public:
    virtual ~IShell() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool startProgram(const QString &program, const QStringList &args) = 0;
    // Full path of an installed program found on PATH, or empty.
    virtual QString findProgram(const QString &name) = 0;
    virtual bool fileExists(const QString &path) = 0;
};

class QtShell : public IShell {
public:
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &args) override;
    QString findProgram(const QString &name) override;
    bool fileExists(const QString &path) override;
};
