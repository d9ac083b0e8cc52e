#pragma once
#include "appstate.h"

// Fixed texts built once at start-up.
void InitConstants(AppState &s);
void InitNetworkCommandLists(AppState &s);

// Job framing.
QByteArray GetAdminLogin(const AppState &s);
QByteArray GetAdminLogout(const AppState &s);
QByteArray SettingsJob(const AppState &s, const QByteArray &body);
QByteArray CommandJob(const AppState &s, const QByteArray &command);
QByteArray PlainJob(const AppState &s, const QByteArray &body);
// Replaces every "<esc>" (lower case only) by the escape character.
QByteArray ReplaceEscPlaceholder(QByteArray text);
// A run of data announced by its byte count: ESC + prefix + count + "W" + data.
QByteArray CountedCommand(const QByteArray &prefix, const QByteArray &data);
