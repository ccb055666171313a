#pragma once

#include "core/catalogue.h"

#include <QObject>
#include <QVector>

class FieldBinder;
class QComboBox;
class QGridLayout;
class QWidget;

// The ten class slots over a list region: `lblClass` "Class 1:".."Class 10:" and
// `cboClass1`..`cboClass10`. Slot 1 shows always, slot k while start + k - 1 < end.
class ClassSlots : public QObject
{
    Q_OBJECT
public:
    static constexpr int Count = ListSlots;

    // Lays the slots of `table` (its fields of group 0) out in `grid`, one row each from
    // `row` on, captions in `column`.
    ClassSlots(FieldBinder& binder, const CatalogueTable& table, QGridLayout* grid, int row, int column,
               QWidget* parent);

    // Shows the slots the record at `place` has, hides the others.
    void show(const RecordPlace& place);
    void hide();

private:
    QVector<QComboBox*> m_lists;
};
