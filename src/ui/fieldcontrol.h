#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

struct CatalogueField;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QObject;
class QWidget;

// A control that shows one field: a list of its items, or a box for its number. It shows
// the bytes it is given and reports the bytes the user's choice stands for; the field's
// codec converts. The editors' windows and the grid's cells use the same controls, so a
// value is taken the same way wherever it is typed or picked.
class FieldControl
{
public:
    // In a window every choice counts at once. In a cell of the grid a list opens at once
    // and only a pick counts; closed without one, the cell stays as it was.
    enum class Use { Window, Cell };

    // `keys` watches the keys of a control that takes text (Undo and Redo are the program's).
    static std::unique_ptr<FieldControl> make(const CatalogueField& field, QWidget* parent, Use use,
                                              QObject* keys = nullptr);

    virtual ~FieldControl() = default;
    virtual QWidget* widget() const = 0;
    // Shows `bytes` without reporting a change, and enables the control.
    virtual void show(const QByteArray& bytes) = 0;
    // Shows nothing and disables the control.
    virtual void empty() = 0;

    // The field's bytes now, for a choice that keeps some of them (half a byte).
    std::function<QByteArray()> current;
    // The user chose a value: the bytes it stands for. `typing` while one run of keys goes
    // on (a number typed, a list searched by typing), which makes one step of the history.
    std::function<void(const QByteArray& bytes, bool typing)> changed;
    // The user is done with the control: a box lost focus, a cell's list closed (`picked`
    // when an item was picked there). Typing ends.
    std::function<void(bool picked)> finished;
    // In a window, what the control's context menu (a right click, the Menu key) offers
    // besides its own: the reverts of its field and record. A list has no menu of its own,
    // so with nothing added it shows none.
    std::function<void(QMenu* menu)> extendMenu;

protected:
    // The Menu key, or Shift+F10.
    static bool isMenuKey(const QKeyEvent* key);
    // Opens the control's context menu: `own` (the control's own entries), or a new one,
    // with what `extendMenu` adds; where it was asked for, or below `widget` from the keys.
    void showMenu(QWidget* widget, const QContextMenuEvent* event, QMenu* own);
};
