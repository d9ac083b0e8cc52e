#pragma once
#include <QDialog>

class QTextEdit;

// The screen output of a job: its bytes shown readably.
class frmOutput : public QDialog {
    Q_OBJECT
public:
    explicit frmOutput(QWidget *parent = nullptr);
    void setJob(const QByteArray &job);
    // The job as shown: printable bytes as they are, control bytes as <ESC>, <CR>, <LF> or <xx>.
    static QString Readable(const QByteArray &job);
    QTextEdit *txtOutput = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
