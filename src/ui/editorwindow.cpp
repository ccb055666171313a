#include "ui/editorwindow.h"

#include "ui/fieldbinder.h"

#include <QComboBox>
#include <QSignalBlocker>

EditorWindow::EditorWindow(Document& document, const char* name, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(document), m_fields(new FieldBinder(document, this))
{
    setObjectName(QString::fromLatin1(name));
}

void EditorWindow::select(QComboBox* selector, int row)
{
    const QSignalBlocker blocker(selector);
    selector->setCurrentIndex(row);
}

void EditorWindow::focusField(const QString& field)
{
    QWidget* control = m_fields->control(field);
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}
