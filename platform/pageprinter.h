#pragma once
#include <QString>
#include <functional>

class QPainter;

// Prints one page through the printer's driver. The callback draws on a painter whose
// device is a Letter page (full page, no margins).
class IPagePrinter {
public:
    virtual ~IPagePrinter() = default;
    using DrawFn = std::function<void(QPainter &)>;
    // Returns false and sets *error when the page could not be printed.
    [[nodiscard]] virtual bool printPage(const QString &printerName, const QString &docName, const DrawFn &draw, QString *error) = 0;
};

class QtPagePrinter : public IPagePrinter {
public:
    bool printPage(const QString &printerName, const QString &docName, const DrawFn &draw, QString *error) override;
};

// Prints to a PDF file instead of a printer (used by tests and for previews).
class PdfPagePrinter : public IPagePrinter {
public:
    explicit PdfPagePrinter(QString pdfPath) : m_path(std::move(pdfPath)) {}
    bool printPage(const QString &printerName, const QString &docName, const DrawFn &draw, QString *error) override;
    QString lastPrinter() const { return m_lastPrinter; }
    int pages() const { return m_pages; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_lastPrinter;
    int m_pages = 0;
};
