#pragma once

#include "ui/recordselector.h"

class Document;

// The PlayStation shop window's stage selector: a box to type in, where only a name picked
// from its list shows a stage. Typed text does nothing: Enter, Escape, leaving the box or
// choosing another window takes it back, and the box names the stage shown again, or reads
// "Select Stage:" while none is.
class StageBox : public ListSelector
{
    Q_OBJECT
public:
    StageBox(const char* name, const CatalogueTable& table, Document& document, QWidget* parent);

    void select(const CatalogueTable& table, int record) override;
    void deselect(const CatalogueTable& table, int record) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box names the stage shown, or asks for one.
    void restoreText();
    QString shownText() const;

    const CatalogueTable& m_table;
    int m_shown = -1;
};
