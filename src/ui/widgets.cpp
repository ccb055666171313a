#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>
#include <QShortcut>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QCache>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include <memory>

namespace {

// The open list of a ListBox: typing in it finds a label by its code or by its name, as
// typing in the closed list does, spaces and all.
class ListBoxView : public QListView
{
public:
    explicit ListBoxView(ListBox* box) : m_box(box) {}

    void keyboardSearch(const QString& search) override
    {
        if (!m_sinceKey.isValid() || m_sinceKey.elapsed() > QApplication::keyboardInputInterval())
            m_typed.clear();
        m_sinceKey.start();
        m_typed += search;
        const int row = m_box->rowFor(m_typed);
        if (row >= 0 && model())
            setCurrentIndex(model()->index(row, modelColumn(), rootIndex()));
    }

private:
    ListBox* m_box;
    QString m_typed;
    QElapsedTimer m_sinceKey;
};

} // namespace

ListBox::ListBox(QWidget* parent) : QComboBox(parent)
{
    // Focus comes from a click or Tab, never from the wheel.
    setFocusPolicy(Qt::StrongFocus);
}

void ListBox::showPopup()
{
    // Made when the list first opens: most lists of a window never do.
    if (!dynamic_cast<ListBoxView*>(view()))
        setView(new ListBoxView(this));
    QComboBox::showPopup();
}

void ListBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void ListBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupHidden();
}

namespace {

// The pictures of the lists' texts, shared by every list: some thousands of labels. They
// go with the application, before the platform they were drawn for.
QCache<QString, QPixmap>* listTexts = nullptr;

QCache<QString, QPixmap>& textPictures()
{
    if (!listTexts) {
        listTexts = new QCache<QString, QPixmap>(16 * 1024 * 1024);
        qAddPostRoutine([] {
            delete listTexts;
            listTexts = nullptr;
        });
    }
    return *listTexts;
}

} // namespace

void ListBox::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, but for its text. Laying out and drawing the text is most
    // of what a list costs to paint, and a record switch repaints every list whose value
    // changed; the same few hundred labels come back again and again. The text is drawn
    // once into a picture of the edit field's size, on a transparent ground, and copied from
    // it while the list's look (style, font, size, state, palette) stays.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QPalette own = option.palette;
    const bool placeholder = currentIndex() < 0 && !placeholderText().isEmpty();
    if (placeholder) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    if (option.editable || !option.currentIcon.isNull() || option.currentText.isEmpty()) {
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (field.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Everything the text's drawing may depend on, the palette by its colours' identity and
    // the group it is drawn in, as the key of its picture: the figures as they lie in
    // memory, then the font and the text.
    const qint64 figures[] = {qint64(quintptr(style())), qint64(ratio * 1000), option.rect.width(), option.rect.height(),
                              field.width(), field.height(), qint64(option.state), qint64(option.direction),
                              qint64(option.textAlignment), own.cacheKey(), qint64(own.currentColorGroup()),
                              qint64(placeholder), qint64(painter.pen().color().rgba64()), qint64(option.frame)};
    if (m_fontKey.isEmpty())
        m_fontKey = font().key();
    constexpr qsizetype kFigures = qsizetype(sizeof(figures)) / qsizetype(sizeof(QChar));
    QString key;
    key.reserve(kFigures + m_fontKey.size() + 1 + option.currentText.size());
    key.append(reinterpret_cast<const QChar*>(figures), kFigures);
    key += m_fontKey;
    key += QChar(0);
    key += option.currentText;
    const QPixmap* picture = textPictures().object(key);
    if (!picture) {
        auto made = std::make_unique<QPixmap>(drawnText(option, field, ratio, painter.pen()));
        picture = made.get();
        const qsizetype cost = qsizetype(made->width()) * made->height() * 4;
        if (!textPictures().insert(key, made.release(), qMax<qsizetype>(1, cost)))
            picture = nullptr;
    }
    if (picture)
        painter.drawPixmap(field.topLeft(), *picture);
    else
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QPixmap ListBox::drawnText(const QStyleOptionComboBox& option, const QRect& field, qreal ratio, const QPen& pen) const
{
    QPixmap drawn(field.size() * ratio);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setFont(font());
    painter.setPen(pen);
    painter.setLayoutDirection(layoutDirection());
    painter.translate(-field.topLeft());
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
    return drawn;
}

void ListBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_fontKey.clear();
    QComboBox::changeEvent(event);
}

int ListBox::rowFor(const QString& text) const
{
    if (text.isEmpty())
        return -1;
    const QLatin1String separator(" - ");
    for (const bool byName : {false, true}) {
        for (int row = 0; row < count(); ++row) {
            QString label = itemText(row);
            if (byName) {
                const int at = int(label.indexOf(separator));
                if (at < 0)
                    continue;
                label = label.mid(at + separator.size());
            }
            if (label.startsWith(text, Qt::CaseInsensitive))
                return row;
        }
    }
    return -1;
}

bool ListBox::searching() const
{
    return !m_typed.isEmpty() && m_sinceKey.isValid() && m_sinceKey.elapsed() <= QApplication::keyboardInputInterval();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Escape ends a search under way, and does nothing more.
    if (event->key() == Qt::Key_Escape && searching()) {
        m_typed.clear();
        event->accept();
        return;
    }
    // A space goes on with a search under way ("black k"); alone it opens the list.
    const bool types = !isEditable() && !text.isEmpty() && text.at(0).isPrint() && (!text.at(0).isSpace() || searching())
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!types) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (!searching()) {
        m_typed.clear();
        ++m_run;
    }
    m_sinceKey.start();
    m_typed += text;
    const int row = rowFor(m_typed);
    event->accept();
    if (row < 0 || row == currentIndex())
        return;
    setCurrentIndex(row);
    m_typingAhead = true;
    emit activated(row);
    m_typingAhead = false;
}

QLabel* createLabel(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

namespace {

// The layouts that hold `item` (a widget or a layout), from `layout` inward: empty when
// `layout` does not hold it.
bool holding(QLayout* layout, QObject* item, QVector<QLayout*>* chain)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* child = layout->itemAt(i);
        if (child->widget() == item || child->layout() == item) {
            chain->append(layout);
            return true;
        }
        if (child->layout() && holding(child->layout(), item, chain)) {
            chain->prepend(layout);
            return true;
        }
    }
    return false;
}

// The label a layout shows beside its item `inner` (a widget or a layout it holds).
QLabel* besideIn(QLayout* layout, QObject* inner)
{
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        if (auto* widget = qobject_cast<QWidget*>(inner))
            form->getWidgetPosition(widget, &row, &role);
        else
            form->getLayoutPosition(static_cast<QLayout*>(inner), &row, &role);
        if (row < 0 || role != QFormLayout::FieldRole)
            return nullptr;
        QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        return label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem* item = grid->itemAt(i);
            if (item->widget() != inner && item->layout() != inner)
                continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            QLayoutItem* head = column > 0 ? grid->itemAtPosition(row, 0) : nullptr;
            return head ? qobject_cast<QLabel*>(head->widget()) : nullptr;
        }
    }
    return nullptr;
}

} // namespace

QLabel* captionOf(QWidget* control)
{
    QWidget* window = control->window();
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label;
    QWidget* parent = control->parentWidget();
    QVector<QLayout*> chain;
    if (!parent || !parent->layout() || !holding(parent->layout(), control, &chain))
        return nullptr;
    // From the innermost layout out: what each holds is the control or the layout around it.
    QObject* inner = control;
    for (int i = int(chain.size()) - 1; i >= 0; --i) {
        if (QLabel* label = besideIn(chain.at(i), inner))
            return label;
        inner = chain.at(i);
    }
    return nullptr;
}

namespace {

// Draws a caption, plain or bold while it is marked, in place of the label's own painting.
// Its font stays as it is: a new font lays the whole window out again, some milliseconds
// in a window of forty captions, on every record switch. Each weight is drawn once into a
// picture, so that a caption marked and unmarked as records are switched costs the copy of
// a small picture, not the shaping and drawing of its text.
class BoldWhileMarked : public CaptionMark
{
public:
    explicit BoldWhileMarked(QLabel* caption) : CaptionMark(caption), m_caption(caption) {}

    bool set(bool marked) override
    {
        if (marked == m_marked)
            return false;
        m_marked = marked;
        m_caption->setProperty("changed", marked);
        m_caption->update();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_caption || event->type() != QEvent::Paint || m_caption->textFormat() == Qt::RichText
            || m_caption->text().contains(QLatin1Char('&')) || m_caption->wordWrap())
            return false;
        const QColor color = m_caption->palette().color(m_caption->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                        m_caption->foregroundRole());
        const qreal ratio = m_caption->devicePixelRatioF();
        if (m_caption->text() != m_text || m_caption->font() != m_font || color != m_color || ratio != m_ratio) {
            m_text = m_caption->text();
            m_font = m_caption->font();
            m_color = color;
            m_ratio = ratio;
            m_pictures[0] = picture(false);
            m_pictures[1] = picture(true);
        }
        const QPixmap& shown = m_pictures[m_marked ? 1 : 0];
        const int margin = m_caption->margin();
        const QRect room = m_caption->contentsRect().adjusted(margin, margin, -margin, -margin);
        const QSize size = (QSizeF(shown.size()) / ratio).toSize();
        QPainter painter(m_caption);
        painter.drawPixmap(QStyle::alignedRect(m_caption->layoutDirection(), m_caption->alignment(), size, room).topLeft(),
                           shown);
        return true;
    }

private:
    // The caption's text in one weight, on a transparent ground, as tall as a line.
    QPixmap picture(bool bold) const
    {
        QFont font = m_font;
        font.setBold(bold);
        const QFontMetrics metrics(font);
        const QSize size(metrics.horizontalAdvance(m_text) + 1, metrics.height());
        QPixmap picture(size * m_ratio);
        picture.setDevicePixelRatio(m_ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(m_color);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        return picture;
    }

    QLabel* m_caption;
    bool m_marked = false;
    QString m_text;
    QFont m_font;
    QColor m_color;
    qreal m_ratio = 0;
    QPixmap m_pictures[2];
};

} // namespace

CaptionMark* makeMarkable(QLabel* caption)
{
    if (auto* mark = caption->findChild<CaptionMark*>(QString(), Qt::FindDirectChildrenOnly))
        return mark;
    const QFont plain = caption->font();
    QFont bold = plain;
    bold.setBold(true);
    const int wanted = QFontMetrics(bold).horizontalAdvance(caption->text()) + 2 * caption->margin()
                       + (caption->indent() > 0 ? caption->indent() : 0) + 1;
    if (caption->minimumWidth() < wanted)
        caption->setMinimumWidth(wanted);
    auto* mark = new BoldWhileMarked(caption);
    caption->installEventFilter(mark);
    caption->setProperty("changed", false);
    return mark;
}

void addFormRow(QFormLayout* form, QLabel* caption, QWidget* field)
{
    // A form puts a caption shorter than its field near the row's top (at most 7/4 of its
    // own height down): as tall as the field, its text is centred level with the field's.
    caption->setMinimumHeight(field->sizeHint().height());
    form->addRow(caption, field);
}

QGroupBox* createGroup(const char* name, const QString& title, QWidget* parent)
{
    auto* box = new GroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    // Some styles draw the title in bold but measure it in the box's own font: the box keeps
    // room for the title in bold, so it is never cut off.
    QFont bold = box->font();
    bold.setBold(true);
    box->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(title) + 2 * box->fontMetrics().horizontalAdvance(QLatin1Char('M')));
    return box;
}

void GroupBox::paintEvent(QPaintEvent* event)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QString font = this->font().key();
    const qreal ratio = devicePixelRatioF();
    const bool same = !m_picture.isNull() && m_style == style() && m_font == font
                      && m_picture.devicePixelRatio() == ratio && option.rect == m_shown.rect
                      && option.state == m_shown.state && option.direction == m_shown.direction
                      && option.palette.cacheKey() == m_shown.palette.cacheKey() && option.text == m_shown.text
                      && option.textAlignment == m_shown.textAlignment && option.textColor == m_shown.textColor
                      && option.subControls == m_shown.subControls && option.activeSubControls == m_shown.activeSubControls
                      && option.features == m_shown.features && option.lineWidth == m_shown.lineWidth
                      && option.midLineWidth == m_shown.midLineWidth;
    if (!same) {
        m_picture = QPixmap(option.rect.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter painter(&m_picture);
        painter.setFont(this->font());
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
        m_shown = option;
        m_font = font;
        m_style = style();
    }
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawPixmap(area, m_picture, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

QComboBox* createSelector(const char* name, const QStringList& items, QWidget* parent)
{
    auto* list = new ListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void keepColumnsFitting(QTreeView* view)
{
    QAbstractItemModel* model = view->model();
    // One column is read whole and scrolls; of several, the last takes the room that is left.
    view->header()->setStretchLastSection(model->columnCount() > 1);
    const auto fitted = [view, model] { return model->columnCount() > 1 ? model->columnCount() - 1 : model->columnCount(); };
    // Columns side by side keep a letter's width between them.
    const auto fitColumns = [view, fitted] {
        const int gap = fitted() > 1 ? view->fontMetrics().horizontalAdvance(QLatin1Char('M')) : 0;
        for (int column = 0; column < fitted(); ++column) {
            view->resizeColumnToContents(column);
            view->setColumnWidth(column, view->columnWidth(column) + gap);
        }
    };
    const auto fit = [view, fitColumns] {
        view->expandAll();
        fitColumns();
    };
    // Rows that come or change widen their columns, never narrow them.
    const auto widen = [view, model, fitted](const QModelIndex& parent, int first, int last) {
        const int gap = fitted() > 1 ? view->fontMetrics().horizontalAdvance(QLatin1Char('M')) : 0;
        for (int column = 0; column < fitted(); ++column) {
            int width = view->columnWidth(column);
            for (int row = first; row <= last && row <= first + 1000; ++row)
                width = qMax(width, view->sizeHintForIndex(model->index(row, column, parent)).width() + gap
                                        + (column == 0 ? 2 * view->indentation() : 0));
            view->setColumnWidth(column, width);
        }
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
    // Measured again once the view shows, when its rows have their sizes.
    QTimer::singleShot(0, view, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                     [view, model, widen, fitColumns](const QModelIndex& parent, int first, int last) {
                         if (!parent.isValid()) {
                             for (int row = first; row <= last; ++row)
                                 view->expand(model->index(row, 0));
                             fitColumns();
                             return;
                         }
                         widen(parent, first, last);
                     });
    QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                     [widen](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                         widen(topLeft.parent(), topLeft.row(), bottomRight.row());
                     });
    fit();
}

void giveMnemonics(QMenu* menu)
{
    QString taken;
    QVector<QAction*> without;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString mnemonic = QKeySequence::mnemonic(action->text()).toString();
        if (mnemonic.isEmpty())
            without << action;
        else
            taken += mnemonic.right(1).toLower();
    }
    for (QAction* action : without) {
        const QString text = action->text();
        int chosen = -1;
        // The first letter of a word, then any letter.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass)
            for (int i = 0; i < text.size() && chosen < 0; ++i) {
                const QChar c = text.at(i);
                const bool wordStart = i == 0 || !text.at(i - 1).isLetterOrNumber();
                if (c.isLetterOrNumber() && (pass == 1 || wordStart) && !taken.contains(c.toLower()))
                    chosen = i;
            }
        if (chosen < 0)
            continue;
        taken += text.at(chosen).toLower();
        action->setText(text.left(chosen) + QLatin1Char('&') + text.mid(chosen));
    }
}

namespace {

void copyRow(const QAbstractItemModel& model, const QModelIndex& index, QStringList* lines, QSet<QPersistentModelIndex>* done)
{
    const QModelIndex first = index.siblingAtColumn(0);
    if (done->contains(first))
        return;
    done->insert(first);
    QStringList cells;
    for (int column = 0; column < model.columnCount(first.parent()); ++column)
        cells << first.siblingAtColumn(column).data().toString().replace(QLatin1Char('\t'), QLatin1Char(' '));
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    lines->append(cells.join(QLatin1Char('\t')));
    for (int row = 0; row < model.rowCount(first); ++row)
        copyRow(model, model.index(row, 0, first), lines, done);
}

} // namespace

void copyRowsOnCtrlC(QAbstractItemView* view)
{
    auto* copy = new QShortcut(QKeySequence::Copy, view, nullptr, nullptr, Qt::WidgetShortcut);
    copy->setObjectName(QStringLiteral("keyCopyRows"));
    QObject::connect(copy, &QShortcut::activated, view, [view] {
        QModelIndexList rows = view->selectionModel()->selectedRows();
        if (rows.isEmpty() && view->currentIndex().isValid())
            rows << view->currentIndex();
        // In the order the list shows them.
        std::sort(rows.begin(), rows.end(), [view](const QModelIndex& a, const QModelIndex& b) {
            return view->visualRect(a).top() < view->visualRect(b).top();
        });
        QStringList lines;
        QSet<QPersistentModelIndex> done;
        for (const QModelIndex& row : rows)
            copyRow(*view->model(), row, &lines, &done);
        if (!lines.isEmpty())
            QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    });
}
