/*
 * Builds the About window: a label with the current version above a read-only text box holding the
 * change history. whatsNew turns a newest-first list of version blocks into that text, each block
 * a version name followed by its entries indented by a tab. The constructor shows that text with
 * tab stops four spaces wide, so each entry sits indented under its version.
 */
#include "windows/aboutwindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// One block of the history: a version name and the lines shown under it, in order.
struct Version
{
    const char* name;
    QStringList entries; // continuation lines of an entry start without the hyphen
};

} // namespace

QString AboutWindow::whatsNew()
{
    // Newest version first, and the text shows the blocks in this same order.
    const QList<Version> history = {
        {"v5.1", {"-Fixed an issue where SNES resistances were not populating correctly."}},
        {"v5.0",
         {"-Added Neutral Encounter Editor.", "-Added Recruitment List Editor.",
          "-Added more options for changing battle avatars to Stat Editor.",
          "-Fixed a bug where starting stat changes weren't saving."}},
        {"v4.0",
         {"-Added Character Stat Editor.",
          "-Fixed a bug in Enemy Group formations where if Temple Shalina is ",
          "selected as the stage and another stage is selected it overwrites Group 1 ", "of the next stage."}},
        {"v3.2", {"-Fixed Special Character Group Formations."}},
        {"v3.1", {"-Fixed a bug where an extra byte was being written to the end of the file ", "after every save."}},
        {"v3.0",
         {"-Promotion Editor has been added. Supports up to 10 promotions per ",
          "class. This editor uses the pointers table instead of the promotions table, ",
          "so it should work with some existing mods. However, if you've severly ",
          "modified your pointers table, it will not work."}},
        {"v2.0", {"-Added Full SNES support for existing editors"}},
        {"v1.1",
         {"-Added SNES support for Shop Editor", "-Added Starting Unit Formations for PSX",
          "-Added this About section"}},
        {"v1.0", {"- Shop Editor", "- Enemy Formation Editor"}},
    };

    // A heading and two empty lines, so the first version name falls on the fourth line of the
    // text.
    QStringList lines = {QStringLiteral("What's New?"), QString(), QString()};
    for (int i = 0; i < history.size(); ++i) {
        const Version& version = history.at(i);
        lines << QString::fromLatin1(version.name);
        for (const QString& entry : version.entries)
            lines << QLatin1Char('\t') + entry;
        // Blocks are kept apart by an empty line and a rule; the last block ends the text.
        if (i + 1 < history.size())
            lines << QString() << QString(131, QLatin1Char('-'));
    }
    // Joining with CR LF and adding one more ends every line, the last included, with CR LF: lines
    // a, b, c give a CR LF b CR LF c CR LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QLatin1String(kName));
    setWindowTitle(tr("About"));

    auto* version = new QLabel(tr("Current Version: 5.1"), this);
    version->setObjectName(QStringLiteral("lblCurrentVersion"));
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("txtWhatsNew"));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab stops every four space widths of the box's own font, so the tab before each entry
    // indents it by four spaces.
    text->setTabStopDistance(4 * text->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    text->setPlainText(whatsNew());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(version);
    layout->addWidget(text, 1);

    resize(418, 493);
}
