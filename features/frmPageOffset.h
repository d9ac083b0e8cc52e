#pragma once
// The "QuMB Offsets" window: how far the printer moves each check image and MICR line, the
// image rotation, a preview of the page, the quality document and the ".qmo" file.
#include "SettingsWindow.h"
#include "pageOffset.h"

#include <array>

class QGroupBox;
class QLabel;

// The page preview: the sheet, the black outlines without offsets and the blue ones after
// them, painted from the model in twips.
class OffsetPreviewWidget : public QWidget {
    Q_OBJECT
public:
    OffsetPreviewWidget(const OffsetPreview &model, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const OffsetPreview &m_model;
};

class frmPageOffset : public SettingsWindow {
    Q_OBJECT
public:
    frmPageOffset(const LoadKey &key, AppContext &ctx, QWidget *parent = nullptr);
    ~frmPageOffset() override;

    // Controls.
    QGroupBox *fraImage = nullptr, *fraMICR = nullptr;
    QLabel *lblImageY = nullptr, *lblImageX = nullptr, *lblImageRotate = nullptr, *lblMICRY = nullptr,
           *lblMICRX = nullptr, *lblNote = nullptr, *lblPaperHelp = nullptr;
    QLineEdit *txtImageY = nullptr, *txtImageX = nullptr, *txtMICRY = nullptr, *txtMICRX = nullptr;
    QComboBox *cboImageRotate = nullptr;
    OffsetPreviewWidget *picPreview = nullptr;

    const OptionPairTable &rotateTable() const { return m_rotate; }
    const OffsetPreview &preview() const { return m_preview; }
    // The four texts in job order.
    OffsetTexts Texts() const;
    QLineEdit *box(OffsetBox b) const { return m_boxes.at(std::size_t(b)); }

    void cmdDownload_Click() override;
    void cboImageRotate_Click();

    void txtImageY_Change() { boxChange(); }
    void txtImageX_Change() { boxChange(); }
    void txtMICRY_Change() { boxChange(); }
    void txtMICRX_Change() { boxChange(); }
    void txtImageY_GotFocus() { boxGotFocus(OffsetBox::ImageY); }
    void txtImageX_GotFocus() { boxGotFocus(OffsetBox::ImageX); }
    void txtMICRY_GotFocus() { boxGotFocus(OffsetBox::MicrY); }
    void txtMICRX_GotFocus() { boxGotFocus(OffsetBox::MicrX); }
    // The range check and the preview; false when the text was refused (message shown, the
    // earlier text back, the focus in the box again).
    bool txtImageY_LostFocus() { return boxLostFocus(OffsetBox::ImageY, remembered(OffsetBox::ImageY)); }
    bool txtImageX_LostFocus() { return boxLostFocus(OffsetBox::ImageX, remembered(OffsetBox::ImageX)); }
    bool txtMICRY_LostFocus() { return boxLostFocus(OffsetBox::MicrY, remembered(OffsetBox::MicrY)); }
    bool txtMICRX_LostFocus() { return boxLostFocus(OffsetBox::MicrX, remembered(OffsetBox::MicrX)); }

protected:
    void LoadControls() override;
    void ResetOptions() override;
    void WriteLines(LineSettingsText &lines) const override;
    bool ReadLines(const LineSettingsText &lines) override;
    QString WriteFile(const QString &path) override;

private:
    void boxChange() { FileSaved = false; }
    void boxGotFocus(OffsetBox b);
    bool boxLostFocus(OffsetBox b, const QString &earlier);
    // The text the box held when it received the focus: one for the two vertical boxes, one
    // for the two horizontal ones.
    QString &remembered(OffsetBox b);

    OptionPairTable m_rotate;
    OffsetPreview m_preview;
    std::array<QLineEdit *, 4> m_boxes{};
    QString m_rememberedVertical, m_rememberedHorizontal;
    bool m_checking = false;
};
