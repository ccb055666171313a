#pragma once

#include <QComboBox>
#include <QStringList>

class QWidget;

// Every list of the program. A list that does not have keyboard focus leaves the mouse
// wheel to the window, which scrolls, so a wheel turn never changes a value by accident.
class ListBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// A record selector: a fixed drop-down list of names, nothing selected.
QComboBox* createSelector(const char* name, const QStringList& items, QWidget* parent);
class QTreeView;
// A tree whose one column is read whole: as wide as its widest row, with a scroll bar.
// It is measured over every row only when the list is made anew; rows that come widen it.
// (Measuring on every change would cost tens of milliseconds over thousands of rows.)
void keepColumnFitting(QTreeView* view);

// While hidden, the widget keeps its place in the layout, so the window keeps its shape
// whether a record is shown or not.
void keepPlaceWhenHidden(QWidget* widget);
