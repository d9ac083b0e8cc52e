#pragma once
#include <QString>

class QWidget;

// Shows a page of a compiled HTML help file ("file.chm::/page.htm"), not modal.
class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    virtual void showTopic(QWidget *owner, const QString &chmPathAndPage) = 0;
};
