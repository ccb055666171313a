#pragma once

#include "shops/shopstable.h"
#include "ui/editorwindow.h"

#include <QVector>

#include <optional>

class QComboBox;

// frmShops / frmShopsSNES: the five items sold in one stage's shop.
class ShopsWindow : public EditorWindow
{
    Q_OBJECT
public:
    ShopsWindow(const ShopsLayout& layout, Document& document, QWidget* parent = nullptr);

    // The objectName of the list of slot `slot` (1..5) while stage number `stage` (1..30)
    // is shown.
    QString listName(int stage, int slot) const;

    bool openRecord(const CatalogueTable& table, int record, const QString& field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseStage(int stage);
    // Shows the current stage: as the user's choice, or again after the image was replaced.
    void showStage(bool chosen);
    // The box names the stage its lists show, or asks for one.
    void restoreStageText();

    const ShopsLayout& m_layout;
    const CatalogueTable& m_table;
    QComboBox* m_stage;
    QVector<QComboBox*> m_items;
    std::optional<int> m_current;
};
