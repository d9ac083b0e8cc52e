#pragma once
// Windows of the feature libraries, created by name. The core cannot link them, so the
// program registers a factory for each at start-up and the main window asks for them here.
#include <QString>
#include <functional>

class QDialog;
class QWidget;
struct AppContext;

using WindowFactory = std::function<QDialog *(AppContext &, QWidget *)>;

// Registers (or replaces) the factory of the window called name, such as "frmSecurity".
void RegisterWindow(const QString &name, WindowFactory factory);
bool IsWindowRegistered(const QString &name);
// A new window owned by parent, or nullptr when no factory is registered under name.
QDialog *CreateWindow(const QString &name, AppContext &ctx, QWidget *parent);
// Forgets every factory (tests).
void ClearWindowRegistry();
