#pragma once

#include <QWidget>

class FieldBinder;
class GameImage;
class QComboBox;

// Where a release keeps its shops, and how its window differs: the PlayStation window
// picks the stage in an editable box and hides the item lists until a stage is shown,
// and names them after the stage shown.
struct ShopsLayout
{
    const char* windowName;
    const char* caption;
    qint64 table; // 30 shops of five item bytes, in the order of ShopStageList
    bool psxStyle;

    static constexpr int Slots = 5;
    constexpr qint64 shop(int stage) const { return table + qint64(Slots) * stage; }
};

inline constexpr ShopsLayout ShopsPsx{"frmShops", "Shop Editor", 0x11C4DC, true};
inline constexpr ShopsLayout ShopsSnes{"frmShopsSNES", "Shops", 0x3CACA, false};

// frmShops / frmShopsSNES: the five items sold in one stage's shop.
class ShopsWindow : public QWidget
{
    Q_OBJECT
public:
    ShopsWindow(const ShopsLayout& layout, GameImage& image, QWidget* parent = nullptr);

    // The objectName of the list of slot `slot` (1..5) while stage number `stage` (1..30)
    // is shown.
    QString listName(int stage, int slot) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStage(int stage);

    const ShopsLayout& m_layout;
    GameImage& m_image;
    FieldBinder* m_fields;
    QComboBox* m_stage;
    QVector<QComboBox*> m_items;
};
