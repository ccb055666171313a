#pragma once

#include "core/catalogue.h"

#include <QStringList>

// Where a release keeps its promotion lists and the requirements to promote to a class.
struct PromotionsLayout
{
    const char* windowName;
    Release release;
    PointerTable pointers;        // one entry per class 0x01..0x65
    PointerTable recruitPointers; // the release's other pointer table, kept safe too
    qint64 levelBase;             // the first of four requirement planes, one byte per class 0x01..0x4D
    int planeDistance;
};

inline constexpr PromotionsLayout PromotionsPsx{"frmPromotions", Release::Psx, PromotionPointersPsx,
                                                RecruitPointersPsx, 0xE435C, 80};
inline constexpr PromotionsLayout PromotionsSnes{"frmPromotionsSNES", Release::Snes, PromotionPointersSnes,
                                                 RecruitPointersSnes, 0x4AED4, 77};
constexpr int LastClassWithRequirements = 0x4D;

// Where a release keeps its recruitment lists: a pointer table of 104 entries, one per
// row of the selector (not per class code).
struct RecruitLayout
{
    const char* windowName;
    Release release;
    PointerTable pointers;
    PointerTable promotionPointers; // the release's other pointer table, kept safe too
};

inline constexpr RecruitLayout RecruitPsx{"frmRecruit", Release::Psx, RecruitPointersPsx, PromotionPointersPsx};
inline constexpr RecruitLayout RecruitSnes{"frmRecruitSNES", Release::Snes, RecruitPointersSnes, PromotionPointersSnes};

// The recruitment selector's 104 rows.
const QStringList& recruitRows();

// A table of class lists found through a pointer table: the fields "Class 1".."Class 10"
// (cboClass1..10, laid out in group 0) over the list region, as many as it has bytes; the
// promotion lists also have the four requirements to promote to the class (group 1), for
// the classes that have them.
// A record is refused when its pointers, its shown slots, its region or its requirements
// lie beyond the image, or when its slots would lie in a pointer table (pointers gone
// astray: writing there would move other lists).
class ClassListTable : public CatalogueTable
{
public:
    ClassListTable(Release release, const Text& name, const PointerTable& pointers,
                   const PointerTable& guarded, QStringList recordNames, const PromotionsLayout* requirements);
    int recordCount() const override { return m_pointers.entries; }
    Text record(int record) const override { return m_names.at(record); }
    RecordPlace locate(const QByteArray& image, int record) const override;
    ByteRanges structure() const override;
    qint64 end() const override;
    const ListShape* lists() const override { return &m_shape; }

private:
    PointerTable m_pointers;
    ListShape m_shape;
    PointerTable m_guarded;
    QStringList m_names;
    qint64 m_levelBase; // the requirements' level plane, or -1 for lists without them
    int m_planeDistance;
};

// "Promotions" and "Recruitment Lists".
const CatalogueTable& promotionsTable(Release release);
const CatalogueTable& recruitmentTable(Release release);
