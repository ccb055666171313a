#pragma once

#include "stats/statstable.h"
#include "ui/editorwindow.h"

#include <QVector>

class QGroupBox;
class QHBoxLayout;
class QLayout;

// frmStats / frmStatsSNES: the stats, growths, resistances, attacks and looks of one
// class (codes 0x01..0x65), or the starting data of one named character (0x66..0x7D).
class StatsWindow : public EditorWindow
{
    Q_OBJECT
public:
    StatsWindow(const StatsLayout& layout, Document& document, const QString& caption, QWidget* parent = nullptr);

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;

private:
    void makeFrames();
    // One control for each field of either view, in its frame or along the top.
    void addFields(Release release, QHBoxLayout* top);
    // Three columns: starting stats over resistances, growths over the rest, battle over palette.
    QLayout* columns() const;
    // Tab runs in reading order: the top row, then down each column of frames.
    void orderTabs(QWidget* first);
    // Only the selector shows until a code is chosen. The frames keep their space, so the
    // window does not change shape between the two views.
    void hideAllButTheSelector();

    struct Control
    {
        int frame;
        QWidget* widget;
        QWidget* caption;
    };
    QVector<QGroupBox*> m_frames; // by frame, none for the top row
    QVector<Control> m_controls;
};
