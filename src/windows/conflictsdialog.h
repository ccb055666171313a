#pragma once

#include "mods/modmerge.h"

#include <QDialog>

class QTreeView;

// dlgModConflicts: the fields the mods cannot settle alone, grouped by table, one row each:
// the record, the field, the file's value and each mod's. A click on a value makes it the
// one that wins; the last mod's wins until then. Apply applies, Cancel writes nothing.
class ConflictsDialog : public QDialog
{
    Q_OBJECT
public:
    ConflictsDialog(ModMerge& merge, QWidget* parent = nullptr);

    QTreeView* list() const { return m_list; }

private:
    QTreeView* m_list;
};
