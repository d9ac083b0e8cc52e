#pragma once
// The "ZORVmark Pattern" window: a 16 x 16 tile editor for the printer's three user patterns,
// with its thumbnail, the shading presets, the sample page and the ".zwp" file.
#include "SettingsWindow.h"
#include "markPattern.h"

#include <QImage>
#include <QList>
#include <array>

class QGroupBox;
class QRadioButton;

// The tile's 256 cells inside their black frame, painted in one widget. A click on a cell
// reports its index.
class PatternGridWidget : public QWidget {
    Q_OBJECT
public:
    PatternGridWidget(const PatternGrid &grid, QWidget *parent);
    void setGridLines(bool on);
    bool gridLines() const { return m_gridLines; }
    // The cell under a point of the widget, or -1 (the frame).
    static int cellAt(const QPoint &p);
    // A cell's square in the widget.
    static QRect cellRect(int index);

Q_SIGNALS:
    void cellClicked(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    const PatternGrid &m_grid;
    bool m_gridLines = false;
    int m_pressed = -1;
};

// The thumbnail: a black square holding the 32 x 32 picture of the tile, drawn strip by strip.
class PatternThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit PatternThumbnail(QWidget *parent);
    // Strip k (cells 4k .. 4k+3) shows image v of the strip picture set.
    void drawStrip(int k, int v);
    const QImage &picture() const { return m_picture; }
    // Where the picture sits in the widget.
    static QPoint pictureOffset();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_picture;
};

class frmMarkPattern : public SettingsWindow {
    Q_OBJECT
public:
    frmMarkPattern(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmMarkPattern() override;

    // Window state.
    PatternGrid Pattern;       // the tile; true = black
    qint16 PatternID = MarkPattern::FirstPatternId;
    QString PresetPath;        // the shading preset chosen last

    // Controls.
    PatternGridWidget *PatternCell = nullptr;
    PatternThumbnail *clip = nullptr;
    QGroupBox *fraPattern = nullptr, *fraThumbnail = nullptr;
    std::array<QRadioButton *, 3> UserDefine{};  // indexes 4, 5, 6: UserDefine[id - 4]
    QMenu *mnuOptions = nullptr, *mnuOptionsShadingDark = nullptr, *mnuOptionsShadingLight = nullptr;
    QList<QAction *> mnuOptionsShadingD, mnuOptionsShadingL;
    QAction *mnuOptionsGridLines = nullptr;

    QRadioButton *userDefine(int id) const { return UserDefine.at(std::size_t(id - MarkPattern::FirstPatternId)); }

    void PatternCell_Click(int index);
    void UserDefine_Click(int index);
    void mnuOptionsGridLines_Click();
    void mnuOptionsShadingD_Click(int index);
    void mnuOptionsShadingL_Click(int index);
    void cmdDownload_Click() override;

    void FillThumbNail();
    void OpenPreDefinedPattern();
    void GeneratePCLPattern();

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteLines(LineSettingsText &lines) const override;
    bool ReadLines(const LineSettingsText &lines) override;

private:
    void redrawStrip(int k);
    void loadShading(const QString &caption);
    void PrintSamplePage();
    void fileMissing(const QString &path);
};
