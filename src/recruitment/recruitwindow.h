/*
 * Declares the recruitment editor window, which shows one row's class slots at a time and hides
 * them when nothing is selected.
 */
#pragma once

#include "promotions/classliststable.h"
#include "ui/editorwindow.h"

class ClassSlots;

// frmRecruit / frmRecruitSNES: one recruitment list at a time.
class RecruitWindow : public EditorWindow
{
    Q_OBJECT
public:
    RecruitWindow(const RecruitLayout& layout, Document& document, const QString& caption, QWidget* parent = nullptr);

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;

private:
    ClassSlots* m_slots;
};
