/*
 * Turns Undo and Redo in a watched text box into the document's own steps. watch installs this
 * object as the box's event filter. The filter claims those keys at ShortcutOverride, so the box
 * does not take them for its own undo. If a key press still arrives, the filter calls the
 * document's undo or redo and swallows the key.
 */
#include "ui/historykeys.h"

#include "core/document.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool isUndoOrRedo(const QKeyEvent* key)
{
    const QKeyCombination combination = key->keyCombination();
    // Ctrl+Y and Ctrl+Shift+Z are checked as well as the standard Undo and Redo sequences.
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
           || combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
           || combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

HistoryKeys::HistoryKeys(Document& document, QObject* parent) : QObject(parent), m_document(document) {}

void HistoryKeys::watch(QWidget* box)
{
    box->installEventFilter(this);
}

bool HistoryKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Not the box's: the program's shortcut takes the key.
        if (isUndoOrRedo(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isUndoOrRedo(key)) {
            // No window offered the shortcut (a window shown alone): the step is taken here.
            if (key->matches(QKeySequence::Undo))
                m_document.undo();
            else
                m_document.redo();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
