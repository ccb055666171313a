#pragma once

#include "promotions/classliststable.h"
#include "ui/editorwindow.h"

#include <QVector>

#include <optional>

class ClassSlots;
class QComboBox;
class QGroupBox;

// frmPromotions / frmPromotionsSNES: the promotion list of one class, found through
// the game's pointer table, and the four requirements to promote to it.
class PromotionsWindow : public EditorWindow
{
    Q_OBJECT
public:
    PromotionsWindow(const PromotionsLayout& layout, Document& document, QWidget* parent = nullptr);

    static const QString& NoteText();

    bool openRecord(const CatalogueTable& table, int record, const QString& field) override;

private:
    void selectClass(int row);
    // Shows the current class: as the user's choice, or again after its pointers changed.
    void showClass(bool chosen);

    const ClassListTable& m_table;
    QComboBox* m_class;
    ClassSlots* m_slots;
    QGroupBox* m_requirementsFrame;
    QVector<QWidget*> m_requirementLists;
    std::optional<int> m_current;
};
