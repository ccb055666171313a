#pragma once

#include "stats/statstable.h"
#include "ui/editorwindow.h"

#include <QVector>

#include <optional>

class QComboBox;
class QGroupBox;

// frmStats / frmStatsSNES: the stats, growths, resistances, attacks and looks of one
// class (codes 0x01..0x65), or the starting data of one named character (0x66..0x7D).
class StatsWindow : public EditorWindow
{
    Q_OBJECT
public:
    StatsWindow(const StatsLayout& layout, Document& document, QWidget* parent = nullptr);

    static constexpr int LastClass = ::LastClass;

    bool openRecord(const CatalogueTable& table, int record, const QString& field) override;

private:
    void selectCode(int row);
    // Shows the current code: as the user's choice, or again after the image was replaced.
    void showCode(bool chosen);

    const StatsLayout& m_layout;
    QComboBox* m_code;
    QVector<QGroupBox*> m_frames; // by StatsRow::Group, none for Top
    QVector<std::pair<StatsRow::Group, QWidget*>> m_widgets;
    QVector<QWidget*> m_captions; // of the top row, beside m_widgets' top entries
    std::optional<int> m_current; // the selector's row: code - 1
};
