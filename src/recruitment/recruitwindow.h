#pragma once

#include "promotions/classliststable.h"
#include "ui/editorwindow.h"

#include <optional>

class ClassSlots;
class QComboBox;

// frmRecruit / frmRecruitSNES: one recruitment list at a time.
class RecruitWindow : public EditorWindow
{
    Q_OBJECT
public:
    RecruitWindow(const RecruitLayout& layout, Document& document, QWidget* parent = nullptr);

    // The selector's 104 rows.
    static const QStringList& Rows() { return RecruitRows(); }

    bool openRecord(const CatalogueTable& table, int record, const QString& field) override;

private:
    void selectRow(int row);
    // Shows the current row: as the user's choice, or again after its pointers changed.
    void showRow(bool chosen);

    const ClassListTable& m_table;
    QComboBox* m_row;
    ClassSlots* m_slots;
    std::optional<int> m_current;
};
