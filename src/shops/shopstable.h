#pragma once

#include "core/catalogue.h"

// Where a release keeps its shops, and how its window differs: the PlayStation window
// picks the stage in an editable box and hides the item lists until a stage is shown,
// and names them after the stage shown.
struct ShopsLayout
{
    const char* windowName;
    Release release;
    const char* caption;
    qint64 table; // 30 shops of five item bytes, in the order of ShopStageList
    bool psxStyle;

    static constexpr int Slots = 5;
    constexpr qint64 shop(int stage) const { return table + qint64(Slots) * stage; }
};

inline constexpr ShopsLayout ShopsPsx{"frmShops", Release::Psx, "Shop Editor", 0x11C4DC, true};
inline constexpr ShopsLayout ShopsSnes{"frmShopsSNES", Release::Snes, "Shops", 0x3CACA, false};

// "Shops": the five items of each stage's shop. Its fields are "cboItem1".."cboItem5",
// the names of the SNES window's lists.
const CatalogueTable& shopsTable(Release release);
