#pragma once
// The faces windows, reports and demo pages are drawn with. Layouts name the Windows faces they
// were measured for; each of those maps to an installed face with the same metrics (Debian's
// fonts-liberation2), so a page looks the same on every machine. Other names (a printer's own
// fonts on the demo pages) pass through unchanged and fall back as Qt chooses.
#include <QFont>
#include <QString>

inline const QString SansFace = QStringLiteral("Liberation Sans");  // for "Arial", "MS Sans Serif"
inline const QString MonoFace = QStringLiteral("Liberation Mono");  // for "Courier New"

// The installed face for a layout's face name (matched without regard to case).
QString InstalledFace(const QString &layoutFace);
// A font of that face; points <= 0 leaves the size at Qt's default.
QFont FaceFont(const QString &layoutFace, qreal points = 0, bool bold = false, bool underline = false);
// The same at a size in pixels (window layouts measured at 96 dpi).
QFont FaceFontPixels(const QString &layoutFace, int pixels, bool bold = false);
