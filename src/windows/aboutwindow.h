#pragma once

#include <QWidget>

// frmAbout: the version and the change history.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // The change history exactly as shown, every line ended by CR LF.
    static QString whatsNew();
};
