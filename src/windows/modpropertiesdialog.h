#pragma once

#include "mods/mod.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// dlgModProperties: what a mod says of itself (its title, author and description), and the
// game file it is edited over. Mod Properties shows it for the open mod; Export Mod asks
// the same before it writes a mod, without a base.
class ModPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr char kName[] = "dlgModProperties";
    // `base` names the clean file the mod is over; empty, it is not shown.
    ModPropertiesDialog(const QString& caption, const ModProperties& properties, const QString& base, QWidget* parent = nullptr);

    ModProperties properties() const;

private:
    QLineEdit* m_title;
    QLineEdit* m_author;
    QPlainTextEdit* m_description;
};
