/*
 * Builds the About dialog at fixed twip-measured positions, draws its logo in code, and starts an
 * external system-information program on request. The constructor only lays out the widgets;
 * Form_Load then fills the version and title text, hides the diagnostics label and the main
 * window's Diagnostics item, and resets the click counter. Mouse releases on the logo reach
 * picZorvTransparent_MouseUp through eventFilter, which counts them and shows both diagnostics
 * entries on the fifth release only. The free StartSysInfo prefers the program named in the
 * settings store and otherwise searches a fixed list, telling the user when nothing could be
 * started.
 */
#include "frmAbout.h"

#include "dialogs.h"
#include "fontDemoPages.h"
#include "frmMain.h"
#include "faces.h"
#include "settingsstore.h"
#include "shell.h"
#include "twips.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <limits>

namespace {

// Installed programs that show the system's hardware and software, tried in this order.
const char *const KnownSysInfoPrograms[] = {"hardinfo", "hardinfo2", "kinfocenter"};

// A text with a slash is taken as a path and kept only if that file exists; a bare name is looked
// up by the shell. An empty result means nothing usable was found.
QString resolveProgram(AppContext &ctx, const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return ctx.platform.shell->fileExists(program) ? program : QString();
    return ctx.platform.shell->findProgram(program);
}

} // namespace

void StartSysInfo(AppContext &ctx, QWidget *parent)
{
    QString program;
    // The settings store may be absent, which counts as no configured value; trimming makes a
    // value of only blanks count as unset too.
    const QString configured =
        ctx.platform.settings ? ctx.platform.settings->get(DeploymentSection, SysInfoValueName).trimmed() : QString();
    if (!configured.isEmpty()) {
        // A configured program that is missing is not replaced by another one.
        program = resolveProgram(ctx, configured);
    } else {
        // The first installed name in list order wins; when none is found the loop ends with
        // program still empty.
        for (const char *name : KnownSysInfoPrograms) {
            program = ctx.platform.shell->findProgram(QString::fromLatin1(name));
            if (!program.isEmpty())
                break;
        }
    }
    // A program that is found but fails to start falls through to the same message as one that is
    // missing.
    if (!program.isEmpty() && ctx.platform.shell->startProgram(program, {}))
        return;
    ctx.platform.dialogs->message(parent, {SysInfoUnavailable, AppTitle, MsgIcon::None, MsgButtons::Ok, MsgResult::Ok});
}

// Only lays out the widgets; texts and the diagnostics state are set later by Form_Load.
frmAbout::frmAbout(const LoadKey &, AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + AppTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // The fixed client size is given in twips and converted by ClientPixels, so every position
    // below assumes this size.
    setFixedSize(ClientPixels(5865, 3630));
    // The layout is measured for "MS Sans Serif" 8.
    setFont(FaceFont(QStringLiteral("MS Sans Serif"), 8));

    picZorvTransparent = new QLabel(this);
    picZorvTransparent->setObjectName(QStringLiteral("picZorvTransparent"));
    picZorvTransparent->setGeometry(TwipsRect(300, 60, 1110, 1035));
    // The pixmap is drawn at the label's own pixel size, so the label shows it unscaled.
    picZorvTransparent->setPixmap(Logo(TwipsToPixels(1110), TwipsToPixels(1035)));
    // A QLabel sends no click signal, so the release is caught by this dialog's eventFilter
    // instead.
    picZorvTransparent->installEventFilter(this);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(TwipsRect(1500, 240, 1860, 255));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblVersion->setGeometry(TwipsRect(3240, 240, 1260, 255));

    lblBuildDate = new QLabel(this);
    lblBuildDate->setObjectName(QStringLiteral("lblBuildDate"));
    lblBuildDate->setGeometry(TwipsRect(4560, 240, 1140, 255));

    lblDiagnostics = new QLabel(QStringLiteral("Diagnostics Mode"), this);
    lblDiagnostics->setObjectName(QStringLiteral("lblDiagnostics"));
    lblDiagnostics->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblDiagnostics->setGeometry(TwipsRect(3960, 720, 1740, 255));
    // Dark red text for the diagnostics notice.
    QPalette red = lblDiagnostics->palette();
    red.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    lblDiagnostics->setPalette(red);

    lblDescription = new QLabel(
        QStringLiteral("The ZORV Printer Utility provides the ability to control printer functions and perform tests "
                       "via a Windows Interface.  This application can output to any PCL 5e based printer through the "
                       "Windows Printer Collection.  The printer may be connected by a local port, network connection "
                       "or printer network card."),
        this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setGeometry(TwipsRect(300, 1200, 5295, 990));

    // The etched separator: a grey line over a white one.
    Line1_0 = new QFrame(this);
    Line1_0->setObjectName(QStringLiteral("Line1_0"));
    // width() is already fixed by setFixedSize above, so the line spans the dialog less a 90-twip
    // margin on each side; laying it out before the size is set would give the wrong length.
    Line1_0->setGeometry(TwipsToPixels(90), TwipsToPixels(2280), width() - 2 * TwipsToPixels(90), 1);
    Line1_0->setAutoFillBackground(true);
    QPalette grey = Line1_0->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Line1_0->setPalette(grey);
    Line1_1 = new QFrame(this);
    Line1_1->setObjectName(QStringLiteral("Line1_1"));
    // One pixel below the grey line, which gives the etched look.
    Line1_1->setGeometry(TwipsToPixels(90), TwipsToPixels(2280) + 1, width() - 2 * TwipsToPixels(90), 1);
    Line1_1->setAutoFillBackground(true);
    QPalette white = Line1_1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Line1_1->setPalette(white);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(4320, 2520, 1260, 345));
    // With autoDefault off on both buttons, Enter always triggers OK, even while System Info has
    // the focus.
    cmdOK->setAutoDefault(false);
    cmdOK->setDefault(true);

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(TwipsRect(4320, 3075, 1260, 345));
    cmdSysInfo->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::Form_Load()
{
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision));
    lblBuildDate->setText(QStringLiteral("(20060124)"));
    lblTitle->setText(AppTitle);
    // Form_Load runs after construction; a reloaded box starts with diagnostics hidden and the
    // count at zero.
    setDiagnosticsVisible(false);
    m_clicks = 0;
}

void frmAbout::setDiagnosticsVisible(bool visible)
{
    // The main window may not exist yet, in which case only this dialog's label changes.
    if (m_ctx.state.MainForm && m_ctx.state.MainForm->mnuHelpDiagnostics)
        m_ctx.state.MainForm->mnuHelpDiagnostics->setVisible(visible);
    lblDiagnostics->setVisible(visible);
}

void frmAbout::picZorvTransparent_MouseUp()
{
    // Trace: releases 1 to 4 see before as 0 to 3 and hide; release 5 sees 4 and shows both
    // entries; release 6 sees 5 and hides them again. Only Form_Load sets the count back to zero.
    const qint16 before = m_clicks;
    // The counter stops at its top instead of wrapping, so the trigger cannot come round again.
    if (m_clicks < std::numeric_limits<qint16>::max())
        ++m_clicks;
    if (before == DiagnosticsClickTrigger) {
        setDiagnosticsVisible(true);
        // Keeps the count past the trigger, so the release that showed the entries cannot match
        // the trigger again.
        if (m_clicks <= DiagnosticsClickTrigger)
            m_clicks = DiagnosticsClickTrigger + 1;
    } else {
        setDiagnosticsVisible(false);
    }
}

void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo() { ::StartSysInfo(m_ctx, this); }

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picZorvTransparent && event->type() == QEvent::MouseButtonRelease)
        picZorvTransparent_MouseUp();
    // The release is not consumed, so the label still gets its normal handling.
    return QDialog::eventFilter(watched, event);
}

QPixmap frmAbout::Logo(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing uses a square of side s, the shorter side, centred in the pixmap; at() maps
    // fractions of that square to pixels. Example: 74 by 69 pixels gives s = 69 and an offset of
    // (2.5, 0).
    const qreal s = qMin(w, h);
    const QPointF o((w - s) / 2.0, (h - s) / 2.0);
    auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };

    // A printer: paper going in, the body, a check coming out.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), s * 0.02));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(at(0.28, 0.06), at(0.72, 0.34)));
    QLinearGradient body(at(0, 0.3), at(0, 0.72));
    body.setColorAt(0, QColor(0x3a, 0x5f, 0xa8));
    body.setColorAt(1, QColor(0x1c, 0x2f, 0x5e));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(at(0.08, 0.3), at(0.92, 0.7)), s * 0.06, s * 0.06);
    p.setBrush(QColor(0x7c, 0xd0, 0x5a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(at(0.78, 0.38), at(0.85, 0.45)));

    // The Z on the body.
    p.setFont(FaceFontPixels(QStringLiteral("Arial"), int(s * 0.3), true));
    p.setPen(Qt::white);
    p.drawText(QRectF(at(0.08, 0.3), at(0.92, 0.7)), Qt::AlignCenter, QStringLiteral("Z"));

    // The check with a line of MICR-like marks.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), s * 0.02));
    p.setBrush(QColor(0xf4, 0xf1, 0xe4));
    p.drawRect(QRectF(at(0.18, 0.66), at(0.82, 0.95)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    const qreal widths[] = {0.03, 0.015, 0.03, 0.045, 0.015, 0.03, 0.015, 0.045, 0.03, 0.015};
    qreal x = 0.23;
    // Each bar advances x by its width plus a gap of 0.02: starting at 0.23, the tenth bar starts
    // at 0.665 and x ends at 0.70, so all ten bars fit before the 0.77 limit.
    for (int i = 0; i < 10 && x < 0.77; ++i) {
        p.drawRect(QRectF(at(x, 0.84), at(x + widths[i], 0.9)));
        x += widths[i] + 0.02;
    }
    return pm;
}
