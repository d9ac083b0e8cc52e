#include "frmSplash.h"

#include "appstate.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {
constexpr int px(int twips) { return twips / 15; }

// The product logo, drawn so the program needs no picture file.
QPixmap logo(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0x80));
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 8, 8);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(h / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, w, h * 3 / 4), Qt::AlignCenter, QStringLiteral("ZORV"));
    QFont s(QStringLiteral("Arial"));
    s.setPixelSize(h / 7);
    p.setFont(s);
    p.drawText(QRect(0, h / 2 + 4, w, h / 2 - 8), Qt::AlignCenter, QStringLiteral("MICR  SECURITY  PRINTING"));
    return pm;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->adjustSize();
    return l;
}
} // namespace

frmSplash::frmSplash(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(px(7905), px(5310));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(px(2220), px(300), px(3585), px(1275));
    Picture1->setPixmap(logo(px(3585), px(1275)));

    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(15.75);
    lblCompanyProduct_0 = label(this, "lblCompanyProduct_0", AppTitle, arial);
    // Centred on the window, as its design place centres it.
    lblCompanyProduct_0->move((width() - lblCompanyProduct_0->width()) / 2, px(2400));

    Line1_0 = new QFrame(this);
    Line1_0->setObjectName(QStringLiteral("Line1_0"));
    Line1_0->setGeometry(px(135), px(2880) - 1, px(7680) - px(135), 3);
    Line1_0->setAutoFillBackground(true);
    QPalette black = Line1_0->palette();
    black.setColor(QPalette::Window, Qt::black);
    Line1_0->setPalette(black);

    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setStyleHint(QFont::SansSerif);
    sans.setPointSizeF(9.75);
    lblPlatform = label(this, "lblPlatform", QStringLiteral("Microsoft Windows"), sans);
    lblPlatform->setAlignment(Qt::AlignRight);
    lblVersion = label(this, "lblVersion", QStringLiteral("version"), sans);
    lblVersion->setAlignment(Qt::AlignRight);
    // Both right-aligned labels end where the rule ends.
    lblPlatform->move(px(7680) - lblPlatform->width(), px(3120));
    lblVersion->move(px(7680) - lblVersion->width(), px(3375));

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::Form_Load()
{
    lblVersion->setText(QStringLiteral("version %1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision));
    lblVersion->adjustSize();
    lblVersion->move(px(7680) - lblVersion->width(), px(3375));
}
