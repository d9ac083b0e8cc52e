/*
 * Builds the fixed-size, frameless, always-on-top start-up dialog: a logo from the library's
 * resources, the title, a black rule, and platform and version labels. Positions are given in
 * twips and converted to pixels, and the dialog is centred on the primary screen. Form_Load runs
 * after construction to put the real version number in place and realign it.
 */
#include "frmSplash.h"

#include "appstate.h"
#include "faces.h"
#include "twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {
QLabel *label(QWidget *parent, const char *name, const QString &text, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // adjustSize makes width() valid right away, which the centring and right-alignment in the
    // constructor depend on.
    l->adjustSize();
    return l;
}
} // namespace

// The macro is called from a function outside any namespace, as Q_INIT_RESOURCE requires.
static void initSplashResources() { Q_INIT_RESOURCE(frmSplash); }

frmSplash::frmSplash(const LoadKey &, QWidget *parent) : QDialog(parent)
{
    initSplashResources();  // the logo lives in this static library's resources
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(ClientPixels(7905, 5310));  // no frame: the outer size
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(2220, 300, 3585, 1275));
    Picture1->setPixmap(QPixmap(QStringLiteral(":/splash/splash_logo.png")));

    lblCompanyProduct_0 = label(this, "lblCompanyProduct_0", AppTitle, FaceFont(QStringLiteral("Arial"), 15.75));
    // Centred on the window, as its design place centres it.
    lblCompanyProduct_0->move((width() - lblCompanyProduct_0->width()) / 2, TwipsToPixels(2400));

    Line1_0 = new QFrame(this);
    Line1_0->setObjectName(QStringLiteral("Line1_0"));
    // The rule runs from 135 to 7680 twips and is 3 pixels high. Starting one pixel above 2880
    // twips centres those 3 pixels on that line.
    Line1_0->setGeometry(TwipsToPixels(135), TwipsToPixels(2880) - 1, TwipsToPixels(7680) - TwipsToPixels(135), 3);
    Line1_0->setAutoFillBackground(true);
    QPalette black = Line1_0->palette();
    black.setColor(QPalette::Window, Qt::black);
    Line1_0->setPalette(black);

    const QFont sans = FaceFont(QStringLiteral("MS Sans Serif"), 9.75);
    lblPlatform = label(this, "lblPlatform", QStringLiteral("Microsoft Windows"), sans);
    lblPlatform->setAlignment(Qt::AlignRight);
    lblVersion = label(this, "lblVersion", QStringLiteral("version"), sans);
    lblVersion->setAlignment(Qt::AlignRight);
    // Both right-aligned labels end where the rule ends.
    lblPlatform->move(TwipsToPixels(7680) - lblPlatform->width(), TwipsToPixels(3120));
    lblVersion->move(TwipsToPixels(7680) - lblVersion->width(), TwipsToPixels(3375));

    // The dialog is centred on the available area of the primary screen; it stays where it is when
    // there is no primary screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::Form_Load()
{
    // The placeholder text "version" is replaced, e.g. "version 2.1.15". Because the new text is
    // wider, the label is resized and moved again so its right edge stays at 7680 twips, in line
    // with the rule.
    lblVersion->setText(QStringLiteral("version %1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision));
    lblVersion->adjustSize();
    lblVersion->move(TwipsToPixels(7680) - lblVersion->width(), TwipsToPixels(3375));
}
