#pragma once

#include "promotions/pointertable.h"

#include <QWidget>

class ClassSlots;
class FieldBinder;
class GameImage;
class QComboBox;
class QGroupBox;

// Where a release keeps its promotion lists and the requirements to promote to a class.
struct PromotionsLayout
{
    const char* windowName;
    PointerTable pointers; // one entry per class 0x01..0x65
    qint64 levelBase;      // the first of four requirement planes, one byte per class 0x01..0x4D
    int planeDistance;
};

// The last class's list ends where the pointer table starts on the PlayStation, and
// where the requirement table starts on the SNES.
inline constexpr PromotionsLayout PromotionsPsx{"frmPromotions", {0xE41C8, 4, 0xE0800, 0xE41C8, 101}, 0xE435C, 80};
inline constexpr PromotionsLayout PromotionsSnes{"frmPromotionsSNES", {0x4AD4C, 2, 0x40000, 0x4AED4, 101}, 0x4AED4, 77};

// frmPromotions / frmPromotionsSNES: the promotion list of one class, found through
// the game's pointer table, and the four requirements to promote to it.
class PromotionsWindow : public QWidget
{
    Q_OBJECT
public:
    PromotionsWindow(const PromotionsLayout& layout, GameImage& image, QWidget* parent = nullptr);

    static constexpr int LastClassWithRequirements = 0x4D;
    static const QString& NoteText();

private:
    void selectClass(int row);
    void hideRequirements();

    const PromotionsLayout& m_layout;
    GameImage& m_image;
    QComboBox* m_class;
    ClassSlots* m_slots;
    FieldBinder* m_requirements;
    QGroupBox* m_requirementsFrame;
    QVector<QWidget*> m_requirementLists;
};
