#pragma once

#include "neutrals/neutralstable.h"
#include "ui/editorwindow.h"

#include <optional>

class QComboBox;

// frmNeutrals / frmNeutralsSNES: the three neutral encounter slots of one stage.
class NeutralsWindow : public EditorWindow
{
    Q_OBJECT
public:
    NeutralsWindow(const NeutralsLayout& layout, Document& document, QWidget* parent = nullptr);

    bool openRecord(const CatalogueTable& table, int record, const QString& field) override;

private:
    void selectStage(int stage);
    // Shows the current stage: as the user's choice (a refusal says why and leaves no
    // stage chosen) or again after its place changed (silently).
    void showStage(bool chosen);

    const CatalogueTable& m_table;
    QComboBox* m_stage;
    std::optional<int> m_current;
};
