#pragma once
#include "appstate.h"

class QWidget;

inline const QString HelpFileName = QStringLiteral("Main.chm");

// The page inside the help file for a topic number, by exact comparison; empty when unknown.
QString HelpPage(const QString &topic);
// Every topic number with its page, in topic order.
const QList<QPair<QString, QString>> &HelpTopicTable();

// Opens the page of HelpTopic in the help viewer, owned by the main window, without waiting;
// a missing help file is told instead.
void ShowHelp(AppContext &ctx);
// The same with an explicit owner window.
void ShowHelp(AppContext &ctx, QWidget *owner);
