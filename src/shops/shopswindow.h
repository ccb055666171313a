/*
 * Declares the shop window. It keeps the item lists it built so display and displayNone can show
 * or hide them. The layout is held by reference, so it must outlive the window.
 */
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
    ShopsWindow(const ShopsLayout& layout, Document& document, const QString& caption, QWidget* parent = nullptr);

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;

private:
    const ShopsLayout& m_layout;
    const CatalogueTable& m_table;
    QVector<QComboBox*> m_items;
};
