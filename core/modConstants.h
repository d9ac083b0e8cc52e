#pragma once
#include "appstate.h"

// Fixed texts built once at start-up.
void InitConstants(AppState &s);
void InitNetworkCommandLists(AppState &s);

// Job framing.
QByteArray GetAdminLogin(const AppState &s);
QByteArray GetAdminLogout(const AppState &s);
QByteArray SettingsJob(const AppState &s, const QByteArray &body);
// The same around a login and logout built earlier (a job whose login must carry the
// administrator password in force before the window changed it).
QByteArray SettingsJob(const AppState &s, const QByteArray &login, const QByteArray &body, const QByteArray &logout);
QByteArray CommandJob(const AppState &s, const QByteArray &command);
QByteArray PlainJob(const AppState &s, const QByteArray &body);
// What a job puts before and after its body, for a large job built in place (head, the body
// appended piece by piece, tail) without a second copy of it.
struct JobFrame {
    QByteArray head, tail;
};
JobFrame SettingsJobFrame(const AppState &s);  // JobHeader, login, SettingsOpen / SettingsClose, logout, JobTrailer
JobFrame PlainJobFrame(const AppState &s);     // JobHeader / JobTrailer
// Replaces every "<esc>" (lower case only) by the escape character.
QByteArray ReplaceEscPlaceholder(QByteArray text);
// A run of data announced by its byte count: ESC + prefix + count + "W" + data.
QByteArray CountedCommand(const QByteArray &prefix, const QByteArray &data);

// Feature numbers of FeatureBlock.
inline constexpr quint8 FeatureDataFile = 3;
inline constexpr quint8 FeatureSecureSeal = 4;
inline constexpr quint8 FeaturePatternProcessor = 5;
// A record for one of the printer's firmware features: ESC "%h" n "W", then the header
// 00 00 00 feature 00 operation 00 argument, then the payload; n counts header and payload.
QByteArray FeatureBlock(quint8 feature, quint8 operation, quint8 argument, const QByteArray &payload = {});
