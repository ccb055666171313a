#pragma once

#include <QObject>

class Document;
class QWidget;

// Makes Undo and Redo (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) in a text box the program's own
// steps, not the box's private undo of its text, as in every other control.
class HistoryKeys : public QObject
{
    Q_OBJECT
public:
    HistoryKeys(Document& document, QObject* parent);
    void watch(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Document& m_document;
};
