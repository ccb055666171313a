#pragma once

#include <QWidget>

// frmAbout: the version and the change history.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's objectName, which the menus open it by.
    static constexpr char kName[] = "frmAbout";
    explicit AboutWindow(QWidget* parent = nullptr);

    // The change history exactly as shown, every line ended by CR LF.
    static QString whatsNew();
};
