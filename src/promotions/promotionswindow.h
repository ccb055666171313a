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
    PointerTable recruitPointers; // the release's other pointer table, kept safe too
    qint64 levelBase;      // the first of four requirement planes, one byte per class 0x01..0x4D
    int planeDistance;
};

inline constexpr PromotionsLayout PromotionsPsx{"frmPromotions", PromotionPointersPsx, RecruitPointersPsx, 0xE435C, 80};
inline constexpr PromotionsLayout PromotionsSnes{"frmPromotionsSNES", PromotionPointersSnes, RecruitPointersSnes, 0x4AED4,
                                                 77};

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
    // Back to the state of a window with no class selected.
    void showNoClass();

    const PromotionsLayout& m_layout;
    GameImage& m_image;
    QComboBox* m_class;
    ClassSlots* m_slots;
    FieldBinder* m_requirements;
    QGroupBox* m_requirementsFrame;
    QVector<QWidget*> m_requirementLists;
};
