#pragma once
#include "deleteResources.h"
#include "resourceWindow.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Delete Current Resources": deletes the fonts, data files or macros of a storage area, or a
// range of identifiers, from the selected printer.
class frmDeleteCurrentResources : public ResourceWindow {
    Q_OBJECT
public:
    frmDeleteCurrentResources(const LoadKey &, AppContext &ctx, QWidget *parent = nullptr);

    void optResrcType_Click(int index);
    void optMemArea_Click(int index);
    void txtIDfrom_LostFocus();
    void txtIDto_LostFocus();
    void cmdDownload_Click();

    ResourceType selectedType() const;
    DeleteArea selectedArea() const;

    QGroupBox *fraResrcType = nullptr;
    std::array<QRadioButton *, 3> optResrcType{};
    QGroupBox *frameSecFileSys = nullptr;
    std::array<QRadioButton *, 5> optMemArea{};
    QLineEdit *txtIDfrom = nullptr;
    QLabel *lblDash = nullptr;
    QLineEdit *txtIDto = nullptr;
    QGroupBox *fraProcessing = nullptr;
    QProgressBar *PB = nullptr;
    QPushButton *cmdDownload = nullptr;

protected:
    void Form_Load();

private:
    // The rule for leaving a range box: a number above the largest identifier is cleared and the
    // box takes the focus back; an empty partner gets this box's text.
    void idBoxLeft(QLineEdit *box, QLineEdit *partner);
    bool m_refocusing = false;  // the focus is being put back: the box it leaves is not checked
};
