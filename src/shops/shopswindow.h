#pragma once

#include "shops/shopstable.h"
#include "ui/editorwindow.h"

#include <QVector>

class QComboBox;

// frmShops / frmShopsSNES: the five items sold in one stage's shop.
class ShopsWindow : public EditorWindow
{
    Q_OBJECT
public:
    ShopsWindow(const ShopsLayout& layout, Document& document, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void selectorChose(int row) override;
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;
    void selectRecord(const CatalogueTable& table, int record) override;
    void deselect(const CatalogueTable& table, int record) override;

private:
    // A box to type in, where only a name picked from its list shows a stage.
    void makeTyped();
    // The box names the stage its lists show, or asks for one.
    void restoreStageText();

    const ShopsLayout& m_layout;
    const CatalogueTable& m_table;
    QComboBox* m_stage;
    QVector<QComboBox*> m_items;
    int m_shown = -1; // the stage the lists show
};
