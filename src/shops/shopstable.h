#pragma once

#include "core/catalogue.h"

// Where a release keeps its shops, and how its window looks.
struct ShopsLayout
{
    const char* windowName;
    Release release;
    qint64 table; // 30 shops of five item bytes, in the order of ShopStageList
    // The stage selector: its name, and whether it is a box to type in that reads
    // "Select Stage:" until a stage is shown.
    const char* selectorName;
    bool typedSelector;
    // Whether the item lists hide until a stage shows.
    bool listsHiddenUntilShown;
    // The item lists' names; "%1" stands for the number of the stage shown.
    const char* const* listNames;

    static constexpr int Slots = 5;
    constexpr qint64 shop(int stage) const { return table + qint64(Slots) * stage; }
};

// The PlayStation window has, in effect, five lists per stage: cboStage17Item3 is slot 3
// of stage 17. One set serves them all, named after the stage shown.
inline constexpr const char* ShopListsPsx[ShopsLayout::Slots] = {"cboStage%1Item1", "cboStage%1Item2", "cboStage%1Item3",
                                                                 "cboStage%1Item4", "cboStage%1Item5"};
inline constexpr const char* ShopListsSnes[ShopsLayout::Slots] = {"cboItem1", "cboItem2", "cboItem3", "cboItem4",
                                                                  "cboItem5"};

inline constexpr ShopsLayout ShopsPsx{"frmShops", Release::Psx, 0x11C4DC, "cboShopStage", true, true, ShopListsPsx};
inline constexpr ShopsLayout ShopsSnes{"frmShopsSNES", Release::Snes, 0x3CACA, "cboSelectStage", false, false, ShopListsSnes};

// "Shops": the five items of each stage's shop, "Item 1".."Item 5".
const CatalogueTable& shopsTable(Release release);
