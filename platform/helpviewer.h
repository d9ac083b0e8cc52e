#pragma once
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Shows a page of a compiled HTML help file ("file.chm::/page.htm"), not modal.
class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    virtual void showTopic(QWidget *owner, const QString &chmPathAndPage) = 0;
};

struct chmFile;

// Read access to the objects of a compiled HTML help file.
class ChmArchive {
public:
    ChmArchive() = default;
    ~ChmArchive();
    ChmArchive(const ChmArchive &) = delete;
    ChmArchive &operator=(const ChmArchive &) = delete;

    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString path() const { return m_path; }
    // The object at an archive path ("/page.htm"); nothing when it is missing.
    std::optional<QByteArray> read(const QString &objectPath) const;
    // The paths of the archive's files, without its internal objects.
    QStringList files() const;

private:
    chmFile *m_handle = nullptr;
    QString m_path;
};

class ChmHelpWindow;

// Shows help pages of a CHM file in a window of our own, not modal, one window reused.
class ChmHelpViewer : public IHelpViewer {
public:
    ChmHelpViewer();
    ~ChmHelpViewer() override;
    void showTopic(QWidget *owner, const QString &chmPathAndPage) override;
    // The help window, once a topic has been shown.
    QWidget *window() const;

private:
    QPointer<ChmHelpWindow> m_window;
};
