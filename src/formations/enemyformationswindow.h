/*
 * An editor window for enemy formations that shows records in a GroupFrame held by a unique
 * pointer. GroupFrame is only forward-declared here, so the destructor is declared out of line,
 * where the type is complete.
 */
#pragma once

#include "formations/formationstable.h"
#include "ui/editorwindow.h"

#include <memory>

class GroupFrame;

// frmEnemyFormations / frmEnemyFormationsSNES: one enemy group of one stage at a time.
class EnemyFormationsWindow : public EditorWindow
{
    Q_OBJECT
public:
    EnemyFormationsWindow(const EnemyFormationsLayout& layout, Document& document, const QString& caption,
                          QWidget* parent = nullptr);
    ~EnemyFormationsWindow() override;

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;

private:
    std::unique_ptr<GroupFrame> m_frame;
};
