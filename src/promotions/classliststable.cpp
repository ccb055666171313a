/*
 * Defines the Promotions and Recruitment Lists tables, whose records are lists of up to ten class
 * bytes reached through a pointer table. Promotions also keep four requirement bytes per class
 * code, read from planes a fixed distance apart, so their records have a second key. locate reads
 * a record's pointers, marks the fields it shows, and reports places beyond the image or over a
 * pointer table. Each release's tables are built once and shared.
 */
#include "promotions/classliststable.h"

#include "core/classtables.h"

#include <memory>

// Recruitment rows outnumber the first 101 class labels by three: the two dragoons, then the
// witch.
const QStringList& recruitRows()
{
    static const QStringList rows = [] {
        // The classes 0x01..0x65, the two dragoons of the end game, and a last list that
        // stands for no class code at all.
        QStringList labels = ClassTable().labels().mid(0, 101);
        labels << QStringLiteral("7B - Dragoon (Slust)") << QStringLiteral("7C - Dragoon (Fenril)")
               << QStringLiteral("XX - Witch (Glass Pumpkin)");
        return labels;
    }();
    return rows;
}

namespace {

constexpr Typical kRisingLevels{1, 31, 1, true};

// Ten class bytes sit at record offsets 0 to 9 on layout row 0; with requirements, four more
// fields sit on row 1, measured from the second key.
QVector<CatalogueField> listFields(const PromotionsLayout* requirements)
{
    static const char* const slotIds[ListSlots] = {"cboClass1", "cboClass2", "cboClass3", "cboClass4", "cboClass5",
                                                 "cboClass6", "cboClass7", "cboClass8", "cboClass9", "cboClass10"};
    QVector<CatalogueField> fields;
    for (int k = 0; k < ListSlots; ++k)
        fields.append(byteField(slotIds[k], catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Class %1")).arg(k + 1), ListClassTable(), k)
                          .laidOut(0, k)
                          .usually({0x01, 0x65})
                          .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The class in place %1 of the list; \"00 - Nothing\\End Of List\" ends "
                                             "the list."))
                                     .arg(k + 1).shown));
    // Recruitment lists pass no layout, so they get only the ten class fields.
    if (!requirements)
        return fields;
    // The four planes, one byte per class, in data order level, min ALI, max ALI, min CHA;
    // shown top to bottom as level, min CHA, min ALI, max ALI.
    const qint64 d = requirements->planeDistance;
    fields += {
        byteField("cboLvl", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Level")), numbers0To255(), 0)
            .secondKey()
            .laidOut(1, 0)
            .captionedBy("lblLvl")
            .usually(kRisingLevels)
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The level a unit needs to promote to this class.")).shown),
        byteField("cboMinCHA", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Min CHA")), numbers0To100(), 3 * d)
            .secondKey()
            .laidOut(1, 1)
            .captionedBy("lblMinCha")
            .usually({0, 60})
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The charisma a unit needs at least to promote to this class.")).shown),
        byteField("cboMinALI", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Min ALI")), numbers0To100(), d)
            .secondKey()
            .laidOut(1, 2)
            .captionedBy("lblMinALI")
            .usually({0, 50})
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The alignment a unit needs at least to promote to this class.")).shown),
        byteField("cboMaxALI", catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Max ALI")), numbers0To100(), 2 * d)
            .secondKey()
            .laidOut(1, 3)
            .captionedBy("Label1")
            .usually({50, 100})
            .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The alignment a unit may have at most to promote to this class.")).shown),
    };
    return fields;
}

// One record's pointer bytes as a range; e.g. first 0x100 and last 0x103 give four bytes starting
// at 0x100.
ByteRange pointerBytes(const PointerTable& table, int record)
{
    const qint64 first = firstPointerByte(table, record);
    return ByteRange{first, lastPointerByte(table, record) - first + 1};
}

} // namespace

// Without requirements, the level base is -1 and the plane distance 0, which leave out the
// requirement bytes in end() and locate().
ClassListTable::ClassListTable(Release release, const Text& name, const PointerTable& pointers,
                               const PointerTable& guarded, QStringList recordNames,
                               const PromotionsLayout* requirements)
    : CatalogueTable(release, name, listFields(requirements)),
      m_pointers(pointers),
      m_shape{pointers, ListSlots, 0x00},
      m_guarded(guarded),
      m_names(std::move(recordNames)),
      m_levelBase(requirements ? requirements->levelBase : -1),
      m_planeDistance(requirements ? requirements->planeDistance : 0)
{
}

// The only structure bytes are the pointer table itself, from its offset up to the entry just past
// the last one.
ByteRanges ClassListTable::structure() const
{
    return {ByteRange{m_pointers.offset, m_pointers.entry(m_pointers.entries) - m_pointers.offset}};
}

// The furthest byte reached: the pointer table's end, the last list's end, or, with requirements,
// the fourth plane's byte of the last class with requirements.
qint64 ClassListTable::end() const
{
    qint64 end = qMax(m_pointers.entry(m_pointers.entries), m_pointers.lastEnd);
    if (m_levelBase >= 0)
        end = qMax(end, m_levelBase + 3 * qint64(m_planeDistance) + LastClassWithRequirements);
    return end;
}

RecordPlace ClassListTable::locate(const QByteArray& image, int record) const
{
    RecordPlace place;
    // The pointer bytes are kept as where the place was read from, so a change to them can be told
    // from a change to the list.
    place.readFrom = {pointerBytes(m_pointers, record)};
    const std::optional<ListRegion> region = regionOf(image, m_pointers, record);
    // When the pointers lead nowhere readable, the place spans the pointer bytes themselves, so
    // the problem points at them.
    if (!region) {
        place.status = RecordPlace::Status::BeyondImage;
        place.first = place.readFrom[0].offset;
        place.last = place.readFrom[0].end() - 1;
        return place;
    }
    place.keys[0] = region->start;
    const int shown = slotsShown(*region);
    for (int k = 0; k < shown; ++k)
        place.fields.set(size_t(k));

    // The requirements of a class up to 0x4D lie in the planes at its code.
    const int code = record + 1;
    if (m_levelBase >= 0 && code <= LastClassWithRequirements) {
        place.keys[1] = m_levelBase + (code - 1);
        // A copy holding only the requirement fields is checked on its own, so a failure reports
        // just the requirement bytes' span.
        RecordPlace requirements = place;
        requirements.fields.reset();
        for (int i = ListSlots; i < fields().size(); ++i) {
            place.fields.set(size_t(i));
            requirements.fields.set(size_t(i));
        }
        if (!fits(image, requirements)) {
            place.status = RecordPlace::Status::BeyondImage;
            place.first = requirements.first;
            place.last = requirements.last;
            return place;
        }
    }

    // The whole region must lie in the image, even where it runs past the tenth slot.
    place.first = region->start;
    place.last = lastListByte(*region);
    if (region->start < 0 || place.last >= image.size()) {
        place.status = RecordPlace::Status::BeyondImage;
        return place;
    }
    // Only the shown slots are checked against both pointer tables; a list lying over pointers is
    // reported instead of being taken.
    for (const PointerTable& table : {m_pointers, m_guarded}) {
        if (table.overlaps(region->start, region->start + shown - 1)) {
            place.status = RecordPlace::Status::InPointerTable;
            return place;
        }
    }
    return place;
}

namespace {

// Promotion records are named by the first class labels, one per pointer entry, and they guard the
// recruitment pointers.
std::unique_ptr<ClassListTable> makePromotions(const PromotionsLayout& layout)
{
    return std::make_unique<ClassListTable>(layout.release, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Promotions")),
                                            layout.pointers, layout.recruitPointers,
                                            ClassTable().labels().mid(0, layout.pointers.entries), &layout);
}

std::unique_ptr<ClassListTable> makeRecruitment(const RecruitLayout& layout)
{
    return std::make_unique<ClassListTable>(layout.release, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Recruitment Lists")),
                                            layout.pointers, layout.promotionPointers, recruitRows(), nullptr);
}

} // namespace

// Built once per release, on the first call; any release other than Psx gets the SNES table.
const CatalogueTable& promotionsTable(Release release)
{
    static const std::unique_ptr<ClassListTable> psx = makePromotions(PromotionsPsx);
    static const std::unique_ptr<ClassListTable> snes = makePromotions(PromotionsSnes);
    return release == Release::Psx ? *psx : *snes;
}

const CatalogueTable& recruitmentTable(Release release)
{
    static const std::unique_ptr<ClassListTable> psx = makeRecruitment(RecruitPsx);
    static const std::unique_ptr<ClassListTable> snes = makeRecruitment(RecruitSnes);
    return release == Release::Psx ? *psx : *snes;
}
