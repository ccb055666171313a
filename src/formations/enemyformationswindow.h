#pragma once

#include "formations/formationstable.h"
#include "ui/editorwindow.h"

#include <memory>

class GroupFrame;
class QComboBox;

// frmEnemyFormations / frmEnemyFormationsSNES: one enemy group of one stage at a time.
class EnemyFormationsWindow : public EditorWindow
{
    Q_OBJECT
public:
    EnemyFormationsWindow(const EnemyFormationsLayout& layout, Document& document, QWidget* parent = nullptr);
    ~EnemyFormationsWindow() override;

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;
    void selectRecord(const CatalogueTable& table, int record) override;
    void deselect(const CatalogueTable& table, int record) override;

private:
    void chooseStage(int stage);
    void chooseGroup(int group);

    const CatalogueTable& m_table;
    QComboBox* m_stage;
    QComboBox* m_group;
    std::unique_ptr<GroupFrame> m_frame;
};
