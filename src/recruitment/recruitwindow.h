#pragma once

#include "promotions/pointertable.h"

#include <QStringList>
#include <QWidget>

class ClassSlots;
class GameImage;
class QComboBox;

// Where a release keeps its recruitment lists: a pointer table of 104 entries, one per
// row of the selector (not per class code).
struct RecruitLayout
{
    const char* windowName;
    PointerTable pointers;
    PointerTable promotionPointers; // the release's other pointer table, kept safe too
};

inline constexpr RecruitLayout RecruitPsx{"frmRecruit", RecruitPointersPsx, PromotionPointersPsx};
inline constexpr RecruitLayout RecruitSnes{"frmRecruitSNES", RecruitPointersSnes, PromotionPointersSnes};

// frmRecruit / frmRecruitSNES: one recruitment list at a time.
class RecruitWindow : public QWidget
{
    Q_OBJECT
public:
    RecruitWindow(const RecruitLayout& layout, GameImage& image, QWidget* parent = nullptr);

    // The selector's 104 rows.
    static const QStringList& Rows();

private:
    void selectRow(int row);

    const RecruitLayout& m_layout;
    GameImage& m_image;
    QComboBox* m_row;
    ClassSlots* m_slots;
};
