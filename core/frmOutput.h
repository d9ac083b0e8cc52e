#pragma once
#include <QDialog>

class QPlainTextEdit;

// The screen output of a job: its bytes shown readably, read-only, in a fixed-pitch font.
// Printable bytes appear as Windows-1252 characters; every other byte as a bracketed name:
// the C0 controls by their ASCII names (<NUL>, <ESC>, <CR>, <LF>, ...), DEL as <DEL>, and
// the bytes with no visible Windows-1252 glyph (0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xA0, 0xAD) as two
// hex digits (<81>). A line break follows every <LF>. A "<" of the job itself is shown as is.
class frmOutput : public QDialog {
    Q_OBJECT
public:
    explicit frmOutput(QWidget *parent = nullptr);
    void setJob(const QByteArray &job);
    static QString Readable(const QByteArray &job);
    QPlainTextEdit *txtOutput = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
