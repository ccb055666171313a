#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

// A record selector: a fixed drop-down list of names, nothing selected.
QComboBox* createSelector(const char* name, const QStringList& items, QWidget* parent);
// While hidden, the widget keeps its place in the layout, so the window keeps its shape
// whether a record is shown or not.
void keepPlaceWhenHidden(QWidget* widget);
