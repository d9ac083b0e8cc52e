#pragma once
#include "Loaded.h"
#include "appstate.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The click on the logo after which the Diagnostics item shows: the fifth one.
inline constexpr qint16 DiagnosticsClickTrigger = 4;

// Value under DeploymentSection naming the system-information program (path or program name).
inline const QString SysInfoValueName = QStringLiteral("SystemInformationProgram");
inline const QString SysInfoUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// Starts the system-information program: the one the settings store names, else an
// installed one; tells the user when there is none.
void StartSysInfo(AppContext &ctx, QWidget *parent);

// The About box, made as Loaded<frmAbout>. Its frame and face are its own, not the shell's.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    void Form_Load();
    void StartSysInfo();
    qint16 clickCount() const { return m_clicks; }

    // The logo, drawn in code.
    static QPixmap Logo(int width, int height);

    QLabel *picZorvTransparent = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblBuildDate = nullptr;
    QLabel *lblDiagnostics = nullptr;
    QLabel *lblDescription = nullptr;
    QFrame *Line1_0 = nullptr;
    QFrame *Line1_1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

public Q_SLOTS:
    void picZorvTransparent_MouseUp();
    void cmdOK_Click();
    void cmdSysInfo_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setDiagnosticsVisible(bool visible);

    AppContext &m_ctx;
    qint16 m_clicks = 0;
};
