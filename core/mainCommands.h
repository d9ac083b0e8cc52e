#pragma once
// The main window's direct printer commands, the web and support pages:
// their jobs, questions and confirmations, callable without the window.
#include "appstate.h"

class QWidget;

// Jobs, built whole.
QByteArray AuditReportJob(const AppState &s);         // CommandJob, ESC "%a1D"
QByteArray AuditDeleteJob(const AppState &s);         // CommandJob, ESC "%a2D"
QByteArray QualityDocE13BJob(const AppState &s);      // CommandJob, ESC "%-12403X"
QByteArray QualityDocCMC7Job(const AppState &s);      // CommandJob, ESC "%-12404X"
QByteArray ConfigurationPageJob(const AppState &s);   // PlainJob, ESC "%-12420X"
QByteArray PrintResourcesJob(const AppState &s);      // CommandJob, ESC "%v2D"
QByteArray PclDemoJob(const AppState &s, const QByteArray &demoFile);  // CommandJob around the file
QByteArray DisplayFunctionsJob(const AppState &s, bool enable);        // ESC "Y" / ESC "Z" alone
QByteArray EndOfLineWrapJob(const AppState &s, bool enable);           // ESC "&s0C" / ESC "&s1C" alone

inline const QString PclDemoFileName = QStringLiteral("ZORV PCL5e Demo.pcl");
inline const QString SupportPageFileName = QStringLiteral("contactZORV.HTML");
inline const QString NotificationTitle = QStringLiteral("Notification");

// The commands as the menu items run them. Each sends its job once through SendOutput and
// shows its confirmation only when the job went out. parent owns the message boxes.
void PrintAuditReport(AppContext &ctx, QWidget *parent);
void DeleteAuditData(AppContext &ctx, QWidget *parent);
void PrintQualityDocE13B(AppContext &ctx, QWidget *parent);
void PrintQualityDocCMC7(AppContext &ctx, QWidget *parent);
void PrintConfigurationPage(AppContext &ctx, QWidget *parent);
void PrintPclFontDemo(AppContext &ctx, QWidget *parent);
void PrintCurrentResources(AppContext &ctx, QWidget *parent);
void SetDisplayFunctionsMode(AppContext &ctx, QWidget *parent, bool enable);
void SetEndOfLineWrap(AppContext &ctx, QWidget *parent, bool enable);

// Help > "ZORV on the &WEB": WebURL (http or https only) in the desktop's browser.
void OpenWebPage(AppContext &ctx, QWidget *parent);
// Help > "&Technical Support": the support page of the AppData folder, as a local file URL.
void OpenSupportPage(AppContext &ctx, QWidget *parent);
