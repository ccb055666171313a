/*
 * Builds a form dialog over a ModProperties value. The constructor fills a line box for the title,
 * a line box for the author and a plain-text box for the description, and adds a read-only wrapped
 * label for the base only when one is given. OK and Cancel end the dialog through accept and
 * reject. Once it is accepted, the caller reads the edited values back through properties(); the
 * dialog changes nothing by itself.
 */
#include "windows/modpropertiesdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ModPropertiesDialog::ModPropertiesDialog(const QString& caption, const ModProperties& properties, const QString& base, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(caption);

    m_title = new QLineEdit(properties.title, this);
    m_title->setObjectName(QStringLiteral("txtModTitle"));
    m_author = new QLineEdit(properties.author, this);
    m_author->setObjectName(QStringLiteral("txtModAuthor"));
    m_description = new QPlainTextEdit(properties.description, this);
    m_description->setObjectName(QStringLiteral("txtModDescription"));
    // Tab moves on to the next control instead of typing a tab into the description, so the
    // keyboard can still reach the buttons.
    m_description->setTabChangesFocus(true);
    // Four lines of text, and as wide as a sentence or two.
    const QFontMetrics metrics(m_description->font());
    // Four lines plus both frame borders and a small margin. With 16-pixel line spacing and a
    // 1-pixel frame this is 64 + 2 + 8 = 74 pixels.
    m_description->setMinimumHeight(metrics.lineSpacing() * 4 + 2 * m_description->frameWidth() + 8);
    // The title box, first in the form, sets the width of the field column for every row below it.
    m_title->setMinimumWidth(metrics.averageCharWidth() * 48);

    auto* form = new QFormLayout;
    form->addRow(tr("&Title:"), m_title);
    form->addRow(tr("&Author:"), m_author);
    form->addRow(tr("&Description:"), m_description);
    if (!base.isEmpty()) {
        auto* shown = new QLabel(base, this);
        shown->setObjectName(QStringLiteral("lblModBase"));
        // Selectable so the base's name can be copied, but never editable.
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown->setWordWrap(true);
        form->addRow(tr("Base:"), shown);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ModProperties ModPropertiesDialog::properties() const
{
    // Leading and trailing spaces and line breaks are dropped, so a title of only spaces comes
    // back empty.
    const auto line = [](const QLineEdit* box) { return box->text().trimmed(); };
    return ModProperties{line(m_title), line(m_author), m_description->toPlainText().trimmed()};
}
