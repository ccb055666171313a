#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QObject>
#include <QPixmap>
#include <QStringList>
#include <QStyleOptionGroupBox>

class QWidget;
class QPen;
class QStyleOptionComboBox;

// Every list of the program. A list that does not have keyboard focus leaves the mouse
// wheel to the window, which scrolls, so a wheel turn never changes a value by accident.
//
// Typing in a closed list picks the first item whose label, or whose name after the code
// ("Sapphire" in "C4 - Sapphire"), starts with what was typed, in any capitals; the keys
// typed within the platform's type-ahead interval are one search.
class ListBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Whether the choice being reported comes from typing, and which run of keys it is.
    bool typingAhead() const { return m_typingAhead; }
    int typeAheadRun() const { return m_run; }
    // The row a type-ahead of `text` picks, or -1.
    int rowFor(const QString& text) const;
    // Whether keys typed into the closed list make a search that goes on.
    bool searching() const;

    void showPopup() override;
    void hidePopup() override;

signals:
    void popupHidden();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Draws as QComboBox does, its text copied from a picture that every list of the same
    // look showing the same text shares.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text alone, as the style draws it in the edit field `field`, on a transparent ground.
    QPixmap drawnText(const QStyleOptionComboBox& option, const QRect& field, qreal ratio, const QPen& pen) const;

    // The font's key, part of the key of the text's picture, while the font stays.
    QString m_fontKey;
    QString m_typed;
    QElapsedTimer m_sinceKey;
    bool m_typingAhead = false;
    int m_run = 0;
};

class QLabel;
class QMenu;
// A caption named `name`.
QLabel* createLabel(const char* name, const QString& caption, QWidget* parent);

// The caption that names a control in its window: a label whose buddy it is, else the
// label beside it in its form, else the label that heads its row in a grid (where one
// label names a row of controls, that label). Nothing when no label names it.
QLabel* captionOf(QWidget* control);
// A caption is drawn bold while what it names differs from the file it is compared with
// (marked, its property `changed` true): it keeps room for its text in bold, so that its
// window never moves nor cuts it. The mark belongs to the caption.
class CaptionMark : public QObject
{
public:
    using QObject::QObject;
    // Marks the caption, or not, and repaints it; true when that changed it.
    virtual bool set(bool marked) = 0;
};
CaptionMark* makeMarkable(QLabel* caption);

class QFormLayout;
// Adds a row to a form with its caption level with its field in every style.
void addFormRow(QFormLayout* form, QLabel* caption, QWidget* field);
// A titled group named `name` that keeps room for its title in any style.
QGroupBox* createGroup(const char* name, const QString& title, QWidget* parent);
// A group box that draws its frame and title into a picture once and paints from it while
// nothing it shows has changed. A record switch repaints the box under every control that
// changed, and a box draws its whole frame and lays out its title for each such piece.
class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QStyleOptionGroupBox m_shown; // what the picture shows
    QString m_font;
    const QStyle* m_style = nullptr;
};

// A record selector: a fixed drop-down list of names, nothing selected.
QComboBox* createSelector(const char* name, const QStringList& items, QWidget* parent);
class QTreeView;
// A tree whose columns fit their contents: a single column is as wide as its widest row,
// with a scroll bar; of several, each but the last fits its contents and the last takes the
// rest. They are measured when the list is made anew (over its first thousand rows, as the
// header measures); rows that come or change widen them, never narrow them. (Measuring the
// whole list on every change would cost tens of milliseconds over thousands of rows.)
void keepColumnsFitting(QTreeView* view);

// While hidden, the widget keeps its place in the layout, so the window keeps its shape
// whether a record is shown or not.
void keepPlaceWhenHidden(QWidget* widget);

// Gives every entry of `menu` that has none a mnemonic of its own within the menu: the
// first letter of one of its words not taken yet, else any letter of it not taken. The
// text shown stays the same.
void giveMnemonics(QMenu* menu);

class QAbstractItemView;
// Ctrl+C in the list copies its selected rows (with the rows under a selected group) as
// tab-separated text, one line a row, in the order the list shows them.
void copyRowsOnCtrlC(QAbstractItemView* view);
