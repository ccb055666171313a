#pragma once

#include "formations/formationstable.h"
#include "ui/editorwindow.h"

#include <memory>

class GroupFrame;

// frmAllyFormations / frmAllyFormationsSNES: the player's starting units and special
// characters, one record at a time. A record's eighth byte is never shown nor written.
class AllyFormationsWindow : public EditorWindow
{
    Q_OBJECT
public:
    AllyFormationsWindow(const AllyFormationsLayout& layout, Document& document, const QString& caption,
                         QWidget* parent = nullptr);
    ~AllyFormationsWindow() override;

protected:
    void display(const CatalogueTable& table, int record, const RecordPlace& place) override;
    void displayNone() override;

private:
    std::unique_ptr<GroupFrame> m_frame;
};
