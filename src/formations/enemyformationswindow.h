#pragma once

#include "formations/formationstable.h"
#include "ui/editorwindow.h"

#include <memory>
#include <optional>

class GroupFrame;
class QComboBox;

// frmEnemyFormations / frmEnemyFormationsSNES: one enemy group of one stage at a time.
class EnemyFormationsWindow : public EditorWindow
{
    Q_OBJECT
public:
    EnemyFormationsWindow(const EnemyFormationsLayout& layout, Document& document, QWidget* parent = nullptr);
    ~EnemyFormationsWindow() override;

    bool openRecord(const CatalogueTable& table, int record, const QString& field) override;

private:
    void selectStage(int stage, int group);
    void selectGroup(int group);
    // Shows the current group: as the user's choice, or again after the image was replaced.
    void showGroup(bool chosen);

    const CatalogueTable& m_table;
    QComboBox* m_stage;
    QComboBox* m_group;
    std::unique_ptr<GroupFrame> m_frame;
    std::optional<int> m_currentStage;
    std::optional<int> m_currentGroup;
};
