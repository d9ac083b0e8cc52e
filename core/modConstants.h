#pragma once
#include "appstate.h"

// Fixed texts built once at start-up.
void InitConstants(AppState &s);
void InitNetworkCommandLists(AppState &s);

// Job framing. A frame is what a job puts before and after its body (head, body, tail), so a
// large job can be built in place around one read of a file, without a second copy. A frame
// carries the login as it stands when the frame is built: a job whose login must carry an
// earlier password builds its frame first. No window composes or edits a frame of its own.
QByteArray GetAdminLogin(const AppState &s);
QByteArray GetAdminLogout(const AppState &s);
struct JobFrame {
    QByteArray head, tail;
    friend bool operator==(const JobFrame &, const JobFrame &) = default;
};
// Which pieces a frame holds, each on both sides.
struct FramePieces {
    bool jobHeader = false;  // JobHeader before, JobTrailer after
    bool login = false;      // the login before, the logout after
    bool bracket = false;    // SettingsOpen before, SettingsClose after
};
// [JobHeader] [login] [SettingsOpen] | [SettingsClose] [logout] [JobTrailer]
JobFrame PiecesJobFrame(const AppState &s, FramePieces pieces);
// JobHeader login SettingsOpen | SettingsClose logout JobTrailer
JobFrame SettingsJobFrame(const AppState &s);
// JobHeader login | logout JobTrailer
JobFrame CommandJobFrame(const AppState &s);
// JobHeader | JobTrailer
JobFrame PlainJobFrame(const AppState &s);
// ESC "%-12345X" line CR LF | JobTrailer: a PJL job that does not enter PCL.
JobFrame PjlJobFrame(const AppState &s, const QByteArray &line);
// ESC "%-12345X" @PJL RDYMSG DISPLAY = "during" CR LF, JobHeader without its ESC "%-12345X", login,
// SettingsOpen | SettingsClose, logout, ESC "%-12345X" @PJL RDYMSG DISPLAY = "after" CR LF, JobTrailer
JobFrame PanelSettingsJobFrame(const AppState &s, const QByteArray &during, const QByteArray &after);
// Head, body and tail in one allocation, one copy of the body.
QByteArray Framed(const JobFrame &frame, QByteArrayView body);
QByteArray SettingsJob(const AppState &s, const QByteArray &body);    // Framed(SettingsJobFrame)
QByteArray CommandJob(const AppState &s, const QByteArray &command);  // Framed(CommandJobFrame)
QByteArray PlainJob(const AppState &s, const QByteArray &body);       // Framed(PlainJobFrame)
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
