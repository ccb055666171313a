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
};

// The last row's list ends where the pointer table starts on the PlayStation, and where
// the promotion pointer table starts on the SNES.
inline constexpr RecruitLayout RecruitPsx{"frmRecruit", {0x11C8B4, 4, 0x110800, 0x11C8B4, 104}};
inline constexpr RecruitLayout RecruitSnes{"frmRecruitSNES", {0x4ABC2, 2, 0x40000, 0x4AD4C, 104}};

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
