#include "shops/shopswindow.h"

#include "ui/fieldbinder.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "shops/itemtable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// A shop slot shows codes without a label of their own (0xC9..0xFF) as "00 - Nothing",
// and writes the code of the item chosen.
class ItemCodec : public FieldCodec
{
public:
    int width() const override { return 1; }
    QAbstractItemModel* model() const override { return ItemTable().model(); }
    int rowFor(const QByteArray& bytes) const override
    {
        return ItemTable().rowOfLabel(ItemLabel(static_cast<quint8>(bytes.at(0))));
    }
    void encode(int row, QByteArray& bytes) const override
    {
        bytes[0] = static_cast<char>(ItemCode(ItemTable().labelAt(row)));
    }
};

const ItemCodec& itemCodec()
{
    static const ItemCodec codec;
    return codec;
}

} // namespace

ShopsWindow::ShopsWindow(const ShopsLayout& layout, GameImage& image, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_image(image), m_fields(new FieldBinder(image, this))
{
    setObjectName(QString::fromLatin1(layout.windowName));
    setWindowTitle(tr(layout.caption));

    auto* grid = new QGridLayout(this);
    m_stage = new QComboBox(this);
    m_stage->addItems(ShopStageList());
    if (layout.psxStyle) {
        // A box to type in, but only a name picked from its list shows a stage: typed
        // text, Enter included, does nothing.
        m_stage->setObjectName(QStringLiteral("cboShopStage"));
        m_stage->setEditable(true);
        m_stage->setInsertPolicy(QComboBox::NoInsert);
        m_stage->setCompleter(nullptr);
        m_stage->setCurrentIndex(-1);
        m_stage->setEditText(tr("Select Stage:"));
        m_stage->lineEdit()->installEventFilter(this);
    } else {
        m_stage->setObjectName(QStringLiteral("cboSelectStage"));
        m_stage->setCurrentIndex(-1);
    }
    grid->addWidget(m_stage, 0, 0, 1, 2);

    for (int slot = 1; slot <= ShopsLayout::Slots; ++slot) {
        auto* caption = new QLabel(tr("Item %1:").arg(slot), this);
        caption->setObjectName(QStringLiteral("lblItem%1").arg(slot));
        grid->addWidget(caption, slot, 0);
        const Field field{"", &itemCodec(), {Place{slot - 1, 1}}};
        QComboBox* list = m_fields->createList(field, this);
        list->setObjectName(listName(1, slot));
        keepPlaceWhenHidden(list);
        list->setVisible(!layout.psxStyle);
        grid->addWidget(list, slot, 1);
        m_items.append(list);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(ShopsLayout::Slots + 1, 1);

    connect(m_stage, &QComboBox::activated, this, &ShopsWindow::showStage);
}

QString ShopsWindow::listName(int stage, int slot) const
{
    // The PlayStation window has, in effect, five lists per stage; one set serves them all.
    if (m_layout.psxStyle)
        return QStringLiteral("cboStage%1Item%2").arg(stage).arg(slot);
    return QStringLiteral("cboItem%1").arg(slot);
}

bool ShopsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stage->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ShopsWindow::showStage(int stage)
{
    if (stage < 0 || stage >= ShopStageList().size())
        return;
    // Only a name of the list counts, compared whole.
    if (m_layout.psxStyle && m_stage->currentText() != ShopStageList().at(stage))
        return;
    const qint64 shop = m_layout.shop(stage);
    for (int slot = 1; slot <= ShopsLayout::Slots; ++slot)
        m_items[slot - 1]->setObjectName(listName(stage + 1, slot));
    if (!m_fields->select(shop)) {
        if (m_layout.psxStyle) {
            for (QComboBox* list : m_items)
                list->hide();
            m_stage->setCurrentIndex(-1);
            m_stage->setEditText(tr("Select Stage:"));
        } else {
            m_stage->setCurrentIndex(-1);
        }
        Messages::beyondImage(this, tr("The shop of \"%1\"").arg(ShopStageList().at(stage)), shop,
                              shop + ShopsLayout::Slots - 1, m_image.size());
        return;
    }
    for (QComboBox* list : m_items)
        list->show();
}
