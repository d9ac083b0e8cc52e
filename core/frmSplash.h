#pragma once
#include "Loaded.h"

#include <QDialog>

class QFrame;
class QLabel;

// The start-up picture shown while the main window lists the printers; made as Loaded<frmSplash>.
class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(const LoadKey &, QWidget *parent = nullptr);
    void Form_Load();

    QLabel *Picture1 = nullptr;
    QLabel *lblCompanyProduct_0 = nullptr;
    QFrame *Line1_0 = nullptr;
    QLabel *lblPlatform = nullptr;
    QLabel *lblVersion = nullptr;
};
