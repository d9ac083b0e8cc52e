/*
 * Edits one tile of pattern bits and sends it to the printer under one of the user pattern IDs.
 * The window owns the tile (Pattern). PatternGridWidget paints it by reference and reports clicked
 * cells; each click flips a bit, repaints that cell and redraws the one thumbnail strip that holds
 * it. The shading menus load a preset file into the same tile, and the settings file reads and
 * writes it as rows through ReadPatternRows and WritePatternRows. Download turns PatternID and the
 * tile into commands in ctx.state.CommandBuffer, sends them, may send the sample page, and empties
 * the buffer again.
 */
#include "frmMarkPattern.h"

#include "ending.h"
#include "modConstants.h"
#include "modOutput.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Settings for the shared window: a line-based file layout, no Print item, and Exit empties the
// command buffer.
SettingsWindowParams markPatternParams()
{
    SettingsWindowParams p;
    p.baseCaption = MarkPattern::Caption;
    p.tag = MarkPattern::Caption;
    p.fileTag = MarkPattern::FileTag;
    p.filter = MarkPattern::Filter;
    p.fileTitle = MarkPattern::Caption;
    p.questionNew = MarkPattern::SaveQuestion;
    p.helpTopic = MarkPattern::HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::Lines;
    p.hasPrint = false;
    p.exitClearsCommandBuffer = true;
    p.openMarksSaved = false;  // Open keeps FileSaved and the focus
    return p;
}

// The grid's cells are 8 px squares inside an 8 px black margin.
constexpr int CellPx = 8;
// Both widgets place their content at (MarginPx, MarginPx) and leave a black border. cellAt,
// cellRect and pictureOffset all use these values, so changing one moves click mapping and
// painting together.
constexpr int MarginPx = 8;

}  // namespace

// ---- the grid ----

PatternGridWidget::PatternGridWidget(const PatternGrid &grid, QWidget *parent) : QWidget(parent), m_grid(grid) {}

// Changes only how the cells are drawn; the tile itself is untouched.
void PatternGridWidget::setGridLines(bool on)
{
    m_gridLines = on;
    update();
}

// Cells are stored row by row: index = row * Side + column. With Side 16, index 17 is row 1,
// column 1, which is the 8 px square at (16, 16).
QRect PatternGridWidget::cellRect(int index)
{
    const int r = index / MarkPattern::Side, c = index % MarkPattern::Side;
    return QRect(MarginPx + CellPx * c, MarginPx + CellPx * r, CellPx, CellPx);
}

// This is the inverse of cellRect. With Side 16, point (29, 13) gives x 21 and y 5, so column 2,
// row 0 and index 2. A point in the margin, or past the last row or column, gives -1.
int PatternGridWidget::cellAt(const QPoint &p)
{
    const int x = p.x() - MarginPx, y = p.y() - MarginPx;
    if (x < 0 || y < 0)
        return -1;
    const int c = x / CellPx, r = y / CellPx;
    if (c >= MarkPattern::Side || r >= MarkPattern::Side)
        return -1;
    return r * MarkPattern::Side + c;
}

// The whole widget is filled black first, so the margin stays black; each cell is then filled from
// its bit (set = black). The grid line is drawn one pixel inside, so its 1 px pen stays within the
// cell's own square.
void PatternGridWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    for (int i = 0; i < MarkPattern::Cells; ++i) {
        const QRect cell = cellRect(i);
        p.fillRect(cell, m_grid.test(i) ? Qt::black : Qt::white);
        if (m_gridLines) {
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

// Only a left press records a cell. Any other button clears the record, so its release cannot
// complete a click.
void PatternGridWidget::mousePressEvent(QMouseEvent *e)
{
    m_pressed = e->button() == Qt::LeftButton ? cellAt(e->position().toPoint()) : -1;
}

void PatternGridWidget::mouseReleaseEvent(QMouseEvent *e)
{
    // A click: pressed and released on the same cell.
    const int cell = e->button() == Qt::LeftButton ? cellAt(e->position().toPoint()) : -1;
    // Every release uses up the recorded press, so a release on its own never emits.
    const int pressed = m_pressed;
    m_pressed = -1;
    if (cell >= 0 && cell == pressed)
        Q_EMIT cellClicked(cell);
}

// ---- the thumbnail ----

PatternThumbnail::PatternThumbnail(QWidget *parent)
    : QWidget(parent), m_picture(2 * MarkPattern::Side, 2 * MarkPattern::Side, QImage::Format_RGB32)
{
    m_picture.fill(Qt::white);
}

// Uses the same margin as the grid, so both pictures sit on their black frames alike.
QPoint PatternThumbnail::pictureOffset() { return QPoint(MarginPx, MarginPx); }

// Strips lie four to a row of the 32 px picture, each 8 px wide and 2 px high: four cells at 2 px
// per cell. For k = 5 the strip goes to (8, 2), the second strip of the second row.
void PatternThumbnail::drawStrip(int k, int v)
{
    const QImage strip = StripImage(v);
    QPainter p(&m_picture);
    p.drawImage(QPoint(8 * (k % 4), 2 * (k / 4)), strip);
    p.end();
    update();
}

void PatternThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(pictureOffset(), m_picture);
}

// ---- the window ----

frmMarkPattern::frmMarkPattern(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, markPatternParams(), parent)
{
    setObjectName(QStringLiteral("frmMarkPattern"));
    QWidget *form = formArea();

    fraPattern = new QGroupBox(QStringLiteral("Pattern"), form);
    fraPattern->setObjectName(QStringLiteral("fraPattern"));
    fraPattern->setGeometry(TwipsRect(360, 1200, 1215, 1455));
    const char *captions[] = {"Custom 1", "Custom 2", "Custom 3"};
    // One radio button per pattern ID. k = id - FirstPatternId indexes both captions and
    // UserDefine, so the ID range must hold exactly three IDs.
    for (int id = MarkPattern::FirstPatternId; id <= MarkPattern::LastPatternId; ++id) {
        const int k = id - MarkPattern::FirstPatternId;
        auto *b = new QRadioButton(QLatin1String(captions[k]), fraPattern);
        b->setObjectName(QStringLiteral("UserDefine_%1").arg(id));
        b->setGeometry(TwipsRect(120, 360 + 360 * k, 1020, 285));
        b->setToolTip(MarkPattern::PatternTip);
        UserDefine[std::size_t(k)] = b;
        // The lambda captures the ID, so the handler stores the pattern ID itself and not the
        // button's position.
        connect(b, &QRadioButton::clicked, this, [this, id] { UserDefine_Click(id); });
    }

    // The grid holds a reference to Pattern, so any later update() paints the tile's current bits.
    PatternCell = new PatternGridWidget(Pattern, form);
    PatternCell->setObjectName(QStringLiteral("PatternCell"));
    PatternCell->setGeometry(TwipsRect(1920, 480, 2160, 2160));
    connect(PatternCell, &PatternGridWidget::cellClicked, this, [this](int i) { PatternCell_Click(i); });

    fraThumbnail = new QGroupBox(QStringLiteral("Thumbnail"), form);
    fraThumbnail->setObjectName(QStringLiteral("fraThumbnail"));
    fraThumbnail->setGeometry(TwipsRect(4440, 1200, 1215, 1455));
    clip = new PatternThumbnail(fraThumbnail);
    clip->setObjectName(QStringLiteral("clip"));
    clip->setGeometry(TwipsRect(240, 480, 720, 720));

    addSeparatorLine(240, 5880, 3120);

    // The Options menu, between File and Help.
    mnuOptions = addWindowMenu(QStringLiteral("&Options"), QStringLiteral("mnuOptions"));
    mnuOptionsShadingDark = mnuOptions->addMenu(QStringLiteral("&Shading (dark)"));
    mnuOptionsShadingDark->setObjectName(QStringLiteral("mnuOptionsShadingDark"));
    // Each action captures its index. The handler maps the index back to a caption with
    // DarkShadings.value, which gives an empty caption for an index out of range.
    for (int i = 0; i < int(MarkPattern::DarkShadings.size()); ++i) {
        QAction *a = mnuOptionsShadingDark->addAction(MarkPattern::DarkShadings.at(i));
        a->setObjectName(QStringLiteral("mnuOptionsShadingD_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuOptionsShadingD_Click(i); });
        mnuOptionsShadingD << a;
    }
    mnuOptionsShadingLight = mnuOptions->addMenu(QStringLiteral("Shading (light)"));
    mnuOptionsShadingLight->setObjectName(QStringLiteral("mnuOptionsShadingLight"));
    for (int i = 0; i < int(MarkPattern::LightShadings.size()); ++i) {
        QAction *a = mnuOptionsShadingLight->addAction(MarkPattern::LightShadings.at(i));
        a->setObjectName(QStringLiteral("mnuOptionsShadingL_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuOptionsShadingL_Click(i); });
        mnuOptionsShadingL << a;
    }
    mnuOptionsGridLines = mnuOptions->addAction(QStringLiteral("&Grid Lines"));
    mnuOptionsGridLines->setObjectName(QStringLiteral("mnuOptionsGridLines"));
    mnuOptionsGridLines->setCheckable(true);
    // The handler sets the mark itself: undo the action's own toggle first.
    connect(mnuOptionsGridLines, &QAction::triggered, this, [this](bool checked) {
        mnuOptionsGridLines->setChecked(!checked);
        // The handler then flips the mark and the grid lines together, so calling it directly and
        // choosing the menu item behave alike.
        mnuOptionsGridLines_Click();
    });

    // Tab runs through the three pattern buttons and then to Download.
    setTabOrder(UserDefine[0], UserDefine[1]);
    setTabOrder(UserDefine[1], UserDefine[2]);
    setTabOrder(UserDefine[2], cmdDownload);

}

frmMarkPattern::~frmMarkPattern() = default;

// Opening always starts on the first pattern ID, with an empty command buffer.
void frmMarkPattern::LoadControls()
{
    ctx.state.CommandBuffer.clear();
    userDefine(MarkPattern::FirstPatternId)->setChecked(true);
    PatternID = MarkPattern::FirstPatternId;
}

void frmMarkPattern::ResetOptions()
{
    // New keeps the pattern ID and the grid lines.
    Pattern.reset();
    // Repaints the whole grid and rebuilds every strip, since any bit may have changed.
    PatternCell->update();
    FillThumbNail();
}

void frmMarkPattern::redrawStrip(int k) { clip->drawStrip(k, StripImageIndex(Pattern, k)); }

void frmMarkPattern::FillThumbNail()
{
    for (int k = 0; k < MarkPattern::Strips; ++k)
        redrawStrip(k);
}

// Indexes outside the tile are ignored, including the -1 from a margin click. Only the clicked
// cell is repainted, and only strip index / 4 is redrawn, because each strip holds four
// consecutive cells: cell 21 lies in strip 5.
void frmMarkPattern::PatternCell_Click(int index)
{
    if (index < 0 || index >= MarkPattern::Cells)
        return;
    Pattern.flip(std::size_t(index));
    FileSaved = false;
    PatternCell->update(PatternGridWidget::cellRect(index));
    redrawStrip(index / 4);
}

void frmMarkPattern::UserDefine_Click(int index) { PatternID = qint16(index); }

void frmMarkPattern::mnuOptionsGridLines_Click()
{
    // Reads the current mark, sets its opposite, then shows or hides the grid lines to match.
    const bool on = !mnuOptionsGridLines->isChecked();
    mnuOptionsGridLines->setChecked(on);
    PatternCell->setGridLines(on);
}

void frmMarkPattern::mnuOptionsShadingD_Click(int index) { loadShading(MarkPattern::DarkShadings.value(index)); }

void frmMarkPattern::mnuOptionsShadingL_Click(int index) { loadShading(MarkPattern::LightShadings.value(index)); }

void frmMarkPattern::loadShading(const QString &caption)
{
    // An empty caption (from an out-of-range menu index) or a declined save question leaves the
    // tile as it is.
    if (caption.isEmpty() || !askToSave(SaveQuestionFor::New))
        return;
    // PresetPath keeps the chosen file, so OpenPreDefinedPattern can read it and name it in its
    // messages.
    PresetPath = ctx.state.AppDataDir + PresetFileName(caption, ctx.state.PatternSampleExt);
    OpenPreDefinedPattern();
}

void frmMarkPattern::fileMissing(const QString &path)
{
    tell(QDir::toNativeSeparators(path) + QLatin1Char('\n'), QStringLiteral("File not found"), MsgIcon::Exclamation);
}

// A missing file, an unreadable one or any other read status leaves Pattern untouched, each with
// its own message. Only a good read replaces the tile, repaints the grid, rebuilds the thumbnail
// and marks the window saved.
void frmMarkPattern::OpenPreDefinedPattern()
{
    if (!QFileInfo(PresetPath).isFile()) {
        fileMissing(PresetPath);
        return;
    }
    LineSettingsText lines;
    QString error;
    switch (lines.read(PresetPath, SettingsFileTag, &error)) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Unreadable:
        tell(QStringLiteral("The shading preset %1 could not be read: %2.")
                 .arg(QDir::toNativeSeparators(PresetPath), error),
             QStringLiteral("File not readable"), MsgIcon::Exclamation);
        return;
    default:
        tell(MarkPattern::BadPresetMessage, MarkPattern::Caption, MsgIcon::Information);
        return;
    }
    ReadPatternRows(lines, Pattern);
    PatternCell->update();
    FillThumbNail();
    FileSaved = true;
}

void frmMarkPattern::WriteLines(LineSettingsText &lines) const { WritePatternRows(lines, Pattern); }

// Once the lines are read, loading a file always succeeds; the grid and the thumbnail follow the
// new bits.
bool frmMarkPattern::ReadLines(const LineSettingsText &lines)
{
    ReadPatternRows(lines, Pattern);
    PatternCell->update();
    FillThumbNail();
    return true;
}


// Overwrites the command buffer with the pattern commands for the chosen ID.
void frmMarkPattern::GeneratePCLPattern() { ctx.state.CommandBuffer = PatternCommands(PatternID, Pattern); }

void frmMarkPattern::cmdDownload_Click()
{
    GeneratePCLPattern();
    // The raw pattern bytes may spell "<esc>": no placeholder replacement here.
    ctx.state.CommandBuffer = SettingsJob(ctx.state, ctx.state.CommandBuffer);
    // The question comes only after a send that succeeded with no program end pending; the buffer
    // is emptied in every case.
    const OutputResult result = SendOutput(ctx, ctx.state.CommandBuffer);
    // A request during the send: the program ends, without the question or the sample page.
    if (result.ok() && !ProgramEnding() &&
        tell(MarkPattern::SentQuestion, QStringLiteral("Notification"), MsgIcon::Question, MsgButtons::YesNo,
             MsgResult::Yes) == MsgResult::Yes)
        PrintSamplePage();
    ctx.state.CommandBuffer.clear();
}

// A missing sample file, or one that cannot be read within MaxSampleFileSize, is reported and
// nothing is sent. The sample job carries PatternID, and the buffer is cleared after sending.
void frmMarkPattern::PrintSamplePage()
{
    const QString path = ctx.state.AppDataDir + MarkPattern::SampleFileName;
    if (!QFileInfo(path).isFile()) {
        fileMissing(path);
        return;
    }
    QByteArray sample;
    if (const QString problem = ReadWholeFile(path, &sample, MarkPattern::MaxSampleFileSize); !problem.isEmpty()) {
        tell(QStringLiteral("The sample page %1 could not be read: %2.").arg(QDir::toNativeSeparators(path), problem),
             QStringLiteral("File not readable"), MsgIcon::Exclamation);
        return;
    }
    ctx.state.CommandBuffer = SamplePageJob(ctx.state, sample, PatternID);
    SendOutput(ctx, ctx.state.CommandBuffer);
    ctx.state.CommandBuffer.clear();
}
