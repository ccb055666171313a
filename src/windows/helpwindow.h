#pragma once

#include <QWidget>

class QListWidget;
class QTextBrowser;

// frmHelp: the user's guide installed with the program, shown as it reads: its contents on
// the left to jump from, the guide on the right, wrapped to the window's width.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's objectName, which the menus open it by.
    static constexpr char kName[] = "frmHelp";
    explicit HelpWindow(QWidget* parent = nullptr);

    // Where the guide is: installed beside the program (share/doc/quarvel), or in the
    // source tree of a build that was not installed. Empty when neither has it.
    static QString guidePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The guide's sections and subsections, in order, each jumping to its heading.
    void listContents();
    void jumpTo(int heading);
    // Pictures no wider than the text: nothing scrolls sideways.
    void fitPictures();

    QListWidget* m_contents;
    QTextBrowser* m_text;
};
