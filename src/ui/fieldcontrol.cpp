#include "ui/fieldcontrol.h"

#include "core/catalogue.h"
#include "ui/widgets.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <QValidator>

namespace {

// A list of the field's items. A byte group without an item shows no selection and the
// placeholder "0x9A (no label)"; the list still offers every item.
class ListControl : public QObject, public FieldControl
{
public:
    ListControl(const CatalogueField& field, QWidget* parent, Use use)
        : m_codec(*field.codec), m_list(new ListBox(parent)), m_use(use)
    {
        m_list->setModel(m_codec.model());
        if (use == Use::Window) {
            fitWidth(field);
            m_list->installEventFilter(this);
        }
        m_list->setCurrentIndex(-1);
        QObject::connect(m_list, &QComboBox::activated, this, [this](int row) { choose(row); });
        if (use == Use::Cell) {
            // Opened at once; what was picked counts once the list has closed.
            QObject::connect(m_list, &ListBox::popupHidden, this, [this] {
                if (m_closed)
                    return;
                m_closed = true;
                QTimer::singleShot(0, this, [this] {
                    if (finished)
                        finished(m_picked);
                });
            });
            QTimer::singleShot(0, m_list, [list = m_list] { list->showPopup(); });
        }
    }

    QWidget* widget() const override { return m_list; }

    void show(const QByteArray& bytes) override
    {
        const int row = m_codec.rowFor(bytes);
        const QSignalBlocker blocker(m_list);
        // A new placeholder makes the list measure all its items again: set it only when it changes.
        setPlaceholder(row < 0 ? noLabelText(bytes) : QString());
        m_list->setCurrentIndex(row);
        m_list->setEnabled(true);
    }

    void empty() override
    {
        const QSignalBlocker blocker(m_list);
        setPlaceholder(QString());
        m_list->setCurrentIndex(-1);
        m_list->setEnabled(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list)
            return false;
        if (event->type() == QEvent::ContextMenu) {
            showMenu(m_list, static_cast<QContextMenuEvent*>(event), nullptr);
            return true;
        }
        if (event->type() == QEvent::KeyPress && isMenuKey(static_cast<QKeyEvent*>(event))) {
            showMenu(m_list, nullptr, nullptr);
            return true;
        }
        return false;
    }

private:
    // As wide as the longest item, and the placeholder of a byte without a label. Lists of
    // one table are equally wide, so the width is measured once per table.
    void fitWidth(const CatalogueField& field)
    {
        m_list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_list->setPlaceholderText(noLabelText(QByteArray(field.places.size(), '\0')));
        static QHash<std::pair<const QAbstractItemModel*, int>, int> widths;
        int& width = widths[{m_list->model(), int(field.places.size())}];
        if (width == 0)
            width = m_list->sizeHint().width();
        m_list->setMinimumWidth(width);
        // Clearing the placeholder of a list without a selection selects its first item, so
        // the placeholder always changes before the selection does.
        m_list->setPlaceholderText(QString());
    }

    void setPlaceholder(const QString& text)
    {
        if (m_list->placeholderText() != text)
            m_list->setPlaceholderText(text);
    }

    void choose(int row)
    {
        if (row < 0 || row >= m_codec.rowCount() || !m_list->isEnabled())
            return;
        QByteArray bytes = current ? current() : QByteArray();
        if (bytes.size() != m_codec.width())
            return;
        m_codec.encode(row, bytes);
        setPlaceholder(QString());
        m_picked = true;
        // A new run of typed keys is a step of its own.
        const bool typing = m_list->typingAhead();
        if (typing && m_list->typeAheadRun() != m_run && finished)
            finished(false);
        m_run = m_list->typeAheadRun();
        changed(bytes, typing && m_use == Use::Window);
    }

    const FieldCodec& m_codec;
    ListBox* m_list;
    Use m_use;
    bool m_picked = false;
    bool m_closed = false;
    int m_run = -1;
};

// Takes a number as it is typed: empty, digits with one full stop, or (pasted) a leading
// minus. Pasted text that is no number is refused whole.
class NumberValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression number(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]*\\.?[0-9]*")));
        return number.match(input).hasMatch() ? Acceptable : Invalid;
    }
};

// A text box over a 16-bit number, five characters long at most. Typed keys: the ASCII
// digits and the full stop. Pasted text is taken whole when it is a number: one above 65535
// (however long) is 65535, as a typed one is. Every edit that leaves a number writes it.
class NumberBoxControl : public QObject, public FieldControl
{
public:
    static constexpr int TypedLength = 5;

    NumberBoxControl(const CatalogueField& field, QWidget* parent, Use use, QObject* keys)
        : m_codec(*field.codec), m_box(new QLineEdit(QStringLiteral("0"), parent)), m_use(use)
    {
        m_box->setValidator(new NumberValidator(m_box));
        m_box->setMaxLength(TypedLength);
        m_box->installEventFilter(this);
        if (keys)
            m_box->installEventFilter(keys);
        if (use == Use::Window) {
            m_box->setEnabled(false);
            // Room for five digits, and no more: the box is as wide as what one can type.
            m_box->setFixedWidth(m_box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        }
        // In a window only the user's edits count; in a cell whatever the box holds when the
        // view takes it.
        if (use == Use::Window)
            QObject::connect(m_box, &QLineEdit::textEdited, this, [this](const QString& text) { edit(text); });
        else
            QObject::connect(m_box, &QLineEdit::textChanged, this, [this](const QString& text) { edit(text); });
    }

    QWidget* widget() const override { return m_box; }

    void show(const QByteArray& bytes) override
    {
        const QSignalBlocker blocker(m_box);
        const QString text = m_codec.text(bytes);
        if (m_box->text() != text)
            m_box->setText(text);
        m_box->setEnabled(true);
        if (m_use == Use::Cell)
            m_box->selectAll();
    }

    void empty() override
    {
        const QSignalBlocker blocker(m_box);
        m_box->setText(QStringLiteral("0"));
        m_box->setEnabled(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                paste();
                return true;
            }
            if (isMenuKey(key)) {
                showMenu(nullptr);
                return true;
            }
            // Escape ends a number being typed (the box shows what the file holds), and
            // does nothing more; else it is the window's.
            if (key->key() == Qt::Key_Escape && m_typing && m_use == Use::Window) {
                finish();
                return true;
            }
            return !typable(key);
        }
        if (event->type() == QEvent::ContextMenu) {
            showMenu(static_cast<QContextMenuEvent*>(event));
            return true;
        }
        // The selection pasted with the middle button, as Ctrl+V pastes the clipboard.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()) {
            paste(QClipboard::Selection);
            return true;
        }
        // In a cell the view takes the value when focus leaves.
        if (event->type() == QEvent::FocusOut && m_use == Use::Window)
            finish();
        return false;
    }

private:
    void finish()
    {
        m_typing = false;
        if (finished)
            finished(false);
    }

    // The box's own menu, whose Paste takes a long number whole as Ctrl+V does, and the
    // field's reverts.
    void showMenu(const QContextMenuEvent* event)
    {
        std::unique_ptr<QMenu> menu(m_box->createStandardContextMenu());
        // Qt's own Paste, known by the keys it names after its text, in any language.
        const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions()) {
            if (!action->text().contains(QLatin1Char('\t')) || action->text().section(QLatin1Char('\t'), 1) != keys)
                continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this, [this] { this->paste(); });
        }
        FieldControl::showMenu(m_box, event, menu.get());
    }

    // The clipboard's text in place of the selection, taken only when the box then holds a
    // number: one of more than five characters shows as the number it is (65535 for one
    // above it).
    void paste(QClipboard::Mode mode = QClipboard::Clipboard)
    {
        if (m_box->isReadOnly() || !m_box->isEnabled())
            return;
        QString text = m_box->text();
        const int start = m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
        text.replace(start, int(m_box->selectedText().size()), QGuiApplication::clipboard()->text(mode).trimmed());
        QString replacement;
        const std::optional<int> value = parseNumberText(text, &replacement);
        if (!value)
            return;
        if (!replacement.isEmpty())
            text = replacement;
        else if (text.size() > TypedLength)
            text = QString::number(*value);
        m_box->setText(text);
        if (m_use == Use::Window)
            edit(text);
    }

    // Keys with Ctrl, Alt or Meta pass (select all, copy, paste...). Of the keys that type,
    // only the ASCII digits and the full stop do, while the box holds fewer than five
    // characters; Backspace, Delete, the arrows and Tab type nothing and pass too.
    bool typable(const QKeyEvent* key) const
    {
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return true;
        int typed = 0;
        for (const QChar c : key->text()) {
            const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
            if (!allowed && c.isPrint())
                return false;
            typed += allowed;
        }
        return typed == 0 || m_box->text().size() - m_box->selectedText().size() + typed <= TypedLength;
    }

    void edit(const QString& text)
    {
        if (!m_box->isEnabled())
            return;
        m_typing = true;
        QString replacement;
        const std::optional<int> value = parseNumberText(text, &replacement);
        if (!value)
            return; // no number yet: the next edit that makes one writes
        if (!replacement.isEmpty())
            m_box->setText(replacement);
        // The codec turns the number into the field's bytes.
        if (const std::optional<QByteArray> bytes = m_codec.parse(QString::number(*value), current ? current() : QByteArray()))
            changed(*bytes, true);
    }

    const FieldCodec& m_codec;
    QLineEdit* m_box;
    Use m_use;
    bool m_typing = false; // keys typed since the box was last done with
};

} // namespace

bool FieldControl::isMenuKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
}

void FieldControl::showMenu(QWidget* widget, const QContextMenuEvent* event, QMenu* own)
{
    std::unique_ptr<QMenu> made;
    QMenu* menu = own;
    if (!menu) {
        made = std::make_unique<QMenu>(widget);
        menu = made.get();
    }
    if (extendMenu) {
        if (!menu->isEmpty())
            menu->addSeparator();
        extendMenu(menu);
    }
    if (menu->isEmpty())
        return;
    // From the keyboard the menu opens below the control, from the mouse where it was clicked.
    const bool mouse = event && event->reason() == QContextMenuEvent::Mouse;
    menu->exec(mouse ? event->globalPos() : widget->mapToGlobal(QPoint(0, widget->height())));
}

std::unique_ptr<FieldControl> FieldControl::make(const CatalogueField& field, QWidget* parent, Use use, QObject* keys)
{
    if (field.codec->isNumber())
        return std::make_unique<NumberBoxControl>(field, parent, use, keys);
    return std::make_unique<ListControl>(field, parent, use);
}
