#pragma once

#include "promotions/classliststable.h"
#include "ui/editorwindow.h"

#include <QVector>

class ClassSlots;
class QGroupBox;

// frmPromotions / frmPromotionsSNES: the promotion list of one class, found through
// the game's pointer table, and the four requirements to promote to it.
class PromotionsWindow : public EditorWindow
{
    Q_OBJECT
public:
    PromotionsWindow(const PromotionsLayout& layout, Document& document, const QString& caption, QWidget* parent = nullptr);

    static const QString& noteText();

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;

private:
    QGroupBox* requirementsFrame(const CatalogueTable& table);

    ClassSlots* m_slots;
    QGroupBox* m_requirementsFrame;
    QVector<int> m_requirements; // the fields shown in the frame
    QVector<QWidget*> m_requirementLists;
};
