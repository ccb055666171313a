#include "shops/shopstable.h"

#include "shops/itemtable.h"

#include <memory>

namespace {

// A shop slot shows codes without a label of their own (0xC9..0xFF) as "00 - Nothing",
// and writes the code of the item chosen. Those codes still count as having no label.
class ItemCodec : public FieldCodec
{
public:
    int width() const override { return 1; }
    QAbstractItemModel* model() const override { return ItemTable().model(); }
    int rowCount() const override { return ItemTable().size(); }
    QString label(int row) const override { return ItemTable().labelAt(row); }
    int rowOfLabel(const QString& label) const override { return ItemTable().rowOfLabel(label); }
    int rowFor(const QByteArray& bytes) const override
    {
        return ItemTable().rowOfLabel(ItemLabel(static_cast<quint8>(bytes.at(0))));
    }
    void encode(int row, QByteArray& bytes) const override
    {
        bytes[0] = static_cast<char>(ItemCode(ItemTable().labelAt(row)));
    }
    bool fits(const QByteArray& bytes) const override { return ItemTable().rowOfCode(quint8(bytes.at(0))) >= 0; }
    // Sorted by the item shown: a code without an item with "00 - Nothing".
    qint64 sortKey(const QByteArray& bytes) const override { return ItemCode(ItemLabel(quint8(bytes.at(0)))); }
};

std::unique_ptr<FixedTable> makeTable(const ShopsLayout& layout)
{
    static const ItemCodec codec;
    // A shop sells a few items; its other slots sell nothing.
    constexpr Typical sold{0x01, 0xC8, 1, false, 40, 0x00};
    static const char* const captions[ShopsLayout::Slots] = {"lblItem1", "lblItem2", "lblItem3", "lblItem4", "lblItem5"};
    QVector<CatalogueField> fields;
    for (int slot = 0; slot < ShopsLayout::Slots; ++slot)
        fields.append(CatalogueField{layout.listNames[slot], catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Item %1")).arg(slot + 1),
                                     &codec, {Place{slot, 1}}}
                          .laidOut(0, slot)
                          .captionedBy(captions[slot])
                          .usually(sold)
                          .means(catalogueText(QT_TRANSLATE_NOOP("Catalogue", "The item the stage's shop sells in its slot %1."))
                                     .arg(slot + 1)
                                     .shown));
    QVector<FixedTable::Record> records;
    for (int stage = 0; stage < ShopStageList().size(); ++stage)
        records.append({Text::ofId("Catalogue", ShopStageList().at(stage)), layout.shop(stage)});
    return std::make_unique<FixedTable>(layout.release, catalogueText(QT_TRANSLATE_NOOP("Catalogue", "Shops")), fields, records);
}

} // namespace

const CatalogueTable& shopsTable(Release release)
{
    static const std::unique_ptr<FixedTable> psx = makeTable(ShopsPsx);
    static const std::unique_ptr<FixedTable> snes = makeTable(ShopsSnes);
    return release == Release::Psx ? *psx : *snes;
}
