#pragma once

#include <QWidget>

// frmHelp: the user guide installed with the program, shown as it reads.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Where the guide is: installed beside the program (share/doc/quarvel), or in the
    // source tree of a build that was not installed. Empty when neither has it.
    static QString guidePath();
    // The guide as users read it: its title, then its sections from the first on, without
    // the developers' notes between them.
    static QString forUsers(const QString& guide);
};
