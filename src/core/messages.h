#pragma once

#include <QMessageBox>
#include <QString>

// Every message box of the program: title "Quarvel", OK unless a question.
namespace Messages {

inline const QString AppTitle = QStringLiteral("Quarvel");

// A plain notice: OK button only, no icon ("File has been saved.").
void inform(QWidget* parent, const QString& text);
// Something could not be done: OK button only, a warning icon.
void warn(QWidget* parent, const QString& text, const QString& details = QString());
// A record whose bytes lie partly or wholly beyond the end of the image.
void beyondImage(QWidget* parent, const QString& what, qint64 first, qint64 last, qint64 size);
// Save, Discard or Cancel.
QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text);

QString hex(qint64 offset);

} // namespace Messages
