#pragma once

#include <QString>

// Quarvel's texts are English in the source. The texts that count something ("1 byte",
// "2 bytes") take their English forms from a translation of their own, which every run of
// the program (the editor, the command line, the tests) installs first; a translation into
// the user's language, once there is one, is installed over it.
namespace Translations {

// Installs the English forms into the running application. Once for each application is
// enough; later calls do nothing.
void install();

// A source text in English, whatever other translation is installed: what files carry.
// `n` chooses between its singular and its plural.
QString english(const char* context, const char* source, int n = -1);

} // namespace Translations

// A text the program keeps in two forms: its id, the English that files carry (mods, CSV
// files, rules, quarvel diff, the journal), the same in every language and never
// translated; and how windows show it, translated. Made from a source text marked for
// translation where it is written (QT_TRANSLATE_NOOP), or from an id alone.
struct Text
{
    QString id;
    QString shown;

    Text() = default;
    // A text that is the same in both forms: a label of the game, a file's name.
    Text(const QString& both) : id(both), shown(both) {}
    Text(const QString& id, const QString& shown) : id(id), shown(shown) {}

    // The source text of `context` in both forms.
    static Text of(const char* context, const char* source, int n = -1);
    // An id shown as a translation of `context` has it, or as it is (a stage's name).
    static Text ofId(const char* context, const QString& id);

    // %1 (and %2) replaced in both forms by the forms of `a` (and `b`).
    Text arg(const Text& a) const { return Text(id.arg(a.id), shown.arg(a.shown)); }
    Text arg(const Text& a, const Text& b) const { return Text(id.arg(a.id, b.id), shown.arg(a.shown, b.shown)); }
    Text arg(qint64 n) const { return Text(id.arg(n), shown.arg(n)); }

    bool operator==(const Text& other) const { return id == other.id && shown == other.shown; }
};
