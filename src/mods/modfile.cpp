/*
 * Writes a Mod as TOML text and reads one back, gathering every Problem with its file, line and
 * column. write gives the [quarvel] header, an optional [base], one [table.record] section per
 * group of fields, then ["Other bytes"] keyed by offset. read turns away UTF-16, runs keyTooLong
 * over the raw bytes before the TOML reader sees them, turns parse errors into plainer words, then
 * lets a Reader check the header and, only if that raised nothing, walk the other tables into the
 * Mod. The Reader writes into the Mod and list of problems it is given and owns neither.
 */
#include "mods/modfile.h"
#include "core/hex.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>

namespace ModFile {

namespace {

// The words of this file, in their own context.
struct Words
{
    // Gives Words::tr, whose texts are translated in the context ModFile.
    Q_DECLARE_TR_FUNCTIONS(ModFile)
};

// The names of the three tables that are not tables of fields.
const QString kHeader = QStringLiteral("quarvel");
const QString kOtherBytes = QStringLiteral("Other bytes");
const QString kBase = QStringLiteral("base");

// A TOML basic string: quotes and backslashes escaped, control characters as \uXXXX.
QString quoted(const QString& text)
{
    // Most texts need no escape: they are copied whole.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        // The characters a TOML basic string cannot hold as they are: the quote, the backslash,
        // control characters and DEL.
        return c == QLatin1Char('"') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
    if (plain) {
        QString out;
        out.reserve(text.size() + 2);
        out += QLatin1Char('"');
        out += text;
        out += QLatin1Char('"');
        return out;
    }
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// A key bare where TOML allows it ("Tundra"), else quoted ("05 - Black Knight").
QString key(const QString& text)
{
    // Anchored, so the whole text must be bare characters: "Tundra" stays bare, "Unit 2" is
    // quoted, and an empty text, which the pattern needs one character for, is quoted as "".
    static const QRegularExpression bare(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    return bare.match(text).hasMatch() ? text : quoted(text);
}

QString value(const Mod::Value& value)
{
    // An integer is written without quotes, so that the TOML reader reads it back as an integer
    // and not as a label.
    return value.integer ? value.text : quoted(value.text);
}


QString setting(const std::optional<QString>& was, const QString& now)
{
    // With no was the value stands alone; with one, the pair is an inline table such as { was =
    // "00 - Nothing", now = "02 - Durandal" }.
    if (!was)
        return now;
    return QStringLiteral("{ was = %1, now = %2 }").arg(*was, now);
}

} // namespace

QString Problem::text() const
{
    // One line, whatever the mod's texts hold: a line break or a tab in them is shown as \n, \t.
    QString shown = what;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    // A line of 0 or less means no place in the file (the UTF-16 problem has none): then only the
    // file is named before the message.
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(file, shown);
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(shown);
}

QByteArray write(const Mod& mod)
{
    // A mod that names its base is of format 2: a Quarvel that reads format 1 alone says a
    // later one reads it, rather than taking [base] for a table of fields.
    QString out = QStringLiteral("[%1]\nformat = %2\nrelease = %3\n").arg(kHeader).arg(mod.base ? 2 : 1).arg(quoted(releaseName(mod.release)));
    // A read starts from an empty Mod, so leaving empty texts out gives back the same mod after a
    // write and a read.
    for (const auto& [name, text] : {std::pair{"title", &mod.title}, {"author", &mod.author}, {"description", &mod.description}})
        if (!text->isEmpty())
            out += QStringLiteral("%1 = %2\n").arg(QLatin1String(name), quoted(*text));
    if (mod.base) {
        out += QStringLiteral("\n[%1]\n").arg(kBase);
        // An empty base file stands for the example of the release.
        out += mod.base->file.isEmpty() ? QStringLiteral("example = true\n") : QStringLiteral("file = %1\n").arg(quoted(mod.base->file));
        // The CRC32 is written as a TOML hexadecimal integer of eight digits, with leading zeros.
        out += QStringLiteral("size = %1\ncrc32 = 0x%2\nrelease = %3\n")
                   .arg(mod.base->size)
                   .arg(mod.base->crc32, 8, 16, QLatin1Char('0'))
                   .arg(quoted(releaseName(mod.base->release)));
    }
    // The table and record of the last header written: a field that differs in either opens a new
    // one, so each record's fields must stand together, since a second [table.record] header for
    // one record is refused when the file is read.
    QString table;
    QString record;
    for (const Mod::Field& field : mod.fields) {
        if (field.table != table || field.record != record) {
            table = field.table;
            record = field.record;
            out += QStringLiteral("\n[%1.%2]\n").arg(key(table), key(record));
        }
        const std::optional<QString> was = field.was ? std::optional<QString>(value(*field.was)) : std::nullopt;
        out += QStringLiteral("%1 = %2\n").arg(key(field.field), setting(was, value(field.now)));
    }
    if (!mod.bytes.isEmpty()) {
        // "Other bytes" holds a space, so key quotes it.
        out += QStringLiteral("\n[%1]\n").arg(key(kOtherBytes));
        for (const Mod::Bytes& bytes : mod.bytes) {
            // Each run's key is its offset in hexadecimal, quoted, and its bytes are hexadecimal
            // pairs in one quoted string, the form hex() below reads back.
            const std::optional<QString> was = bytes.was ? std::optional<QString>(quoted(hexBytes(*bytes.was))) : std::nullopt;
            out += QStringLiteral("%1 = %2\n")
                       .arg(quoted(hex(bytes.offset)),
                            setting(was, quoted(hexBytes(bytes.now))));
        }
    }
    return out.toUtf8();
}

namespace {

QString text(std::string_view view)
{
    // Made from the view's data and length, so it does not rely on a terminating zero.
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

Mod::Place placeOf(const toml::source_region& source)
{
    // A place is where the region begins.
    return Mod::Place{int(source.begin.line), int(source.begin.column)};
}

// Reads one file's nodes into a mod, noting every problem.
class Reader
{
public:
    Reader(Mod* mod, QVector<Problem>* problems) : m_mod(mod), m_problems(problems) {}

    void problem(const toml::source_region& where, const QString& what)
    {
        // Every problem is filed under the path the mod is read from.
        m_problems->append(Problem{m_mod->path, int(where.begin.line), int(where.begin.column), what});
    }

    void header(const toml::node* node, const toml::source_region& document)
    {
        const toml::table* table = node ? node->as_table() : nullptr;
        // A missing [quarvel] is placed at the document's start, a [quarvel] that is no table at
        // that node.
        if (!table) {
            problem(node ? node->source() : document, Words::tr("a mod starts with a [quarvel] table naming its format and release"));
            return;
        }
        bool release = false;
        bool format = false;
        for (auto&& [name, entry] : *table) {
            const QString key = text(name.str());
            if (key == QLatin1String("format")) {
                format = true;
                // value_exact takes only a TOML integer, so format = 1.0 is refused; versions from
                // 1 to Mod::Format are taken.
                const std::optional<int64_t> number = entry.value_exact<int64_t>();
                if (!number)
                    problem(entry.source(), Words::tr("format is written as a whole number, without a decimal point: format = 1"));
                else if (*number < 1)
                    problem(entry.source(), Words::tr("format %1 is no format of Quarvel's mods; they begin at format = 1").arg(qint64(*number)));
                else if (*number > Mod::Format)
                    problem(entry.source(), Words::tr("format %1 is newer than this Quarvel reads (%2); a later Quarvel reads it")
                                                .arg(qint64(*number))
                                                .arg(Mod::Format));
                else
                    m_mod->format = int(*number);
            } else if (key == QLatin1String("release")) {
                release = true;
                const std::optional<std::string> named = entry.value<std::string>();
                const std::optional<Release> found = named ? releaseNamed(QString::fromStdString(*named)) : std::nullopt;
                if (!found)
                    problem(entry.source(), Words::tr("release is \"PlayStation\" or \"SNES\""));
                else
                    m_mod->release = *found;
            } else if (QString* field = key == QLatin1String("title")         ? &m_mod->title
                                        : key == QLatin1String("author")      ? &m_mod->author
                                        : key == QLatin1String("description") ? &m_mod->description
                                                                              : nullptr) {
                const std::optional<std::string> written = entry.value<std::string>();
                if (!written)
                    problem(entry.source(), Words::tr("%1 is a text in quotes").arg(key));
                else
                    *field = QString::fromStdString(*written);
            } else {
                problem(name.source(), Words::tr("[quarvel] has no key named %1").arg(key));
            }
        }
        // A wrong value also sets the flag, so only a key left out is reported as missing.
        if (!format)
            problem(table->source(), Words::tr("[quarvel] says no format (format = 1)"));
        if (!release)
            problem(table->source(), Words::tr("[quarvel] says no release (release = \"PlayStation\" or \"SNES\")"));
    }

    // [base]: the file the mod is edited over (or example = true), its size, CRC32 and release.
    void base(const toml::node& node)
    {
        // Every value is first checked into a local Base, which becomes the mod's only at the end,
        // when nothing was wrong.
        const toml::table* table = node.as_table();
        if (!table) {
            problem(node.source(), Words::tr("[base] is a table naming the file the mod is edited over"));
            return;
        }
        Mod::Base base;
        bool file = false;
        bool example = false;
        bool size = false;
        bool crc = false;
        bool release = false;
        bool wrong = false;
        for (auto&& [name, entry] : *table) {
            const QString key = text(name.str());
            if (key == QLatin1String("file")) {
                const std::optional<std::string> written = entry.value_exact<std::string>();
                const QString named = written ? QString::fromStdString(*written) : QString();
                // A file name must be non-empty and free of control characters.
                file = !named.isEmpty() && std::none_of(named.begin(), named.end(), [](QChar c) { return c.unicode() < 0x20; });
                if (!file)
                    problem(entry.source(), Words::tr("file is the base's name in quotes, as seen from the mod's folder"));
                else
                    base.file = named;
                wrong = wrong || !file;
            } else if (key == QLatin1String("example")) {
                const std::optional<bool> value = entry.value_exact<bool>();
                // example = false counts as wrong: the key is true or absent.
                example = value.value_or(false);
                if (!example)
                    problem(entry.source(), Words::tr("example is true, or left out"));
                wrong = wrong || !example;
            } else if (key == QLatin1String("size") || key == QLatin1String("crc32")) {
                const bool isSize = key == QLatin1String("size");
                const std::optional<int64_t> number = entry.value_exact<int64_t>();
                // size goes up to 2 to the 40th, crc32 up to the largest 32-bit value, and neither
                // may be negative.
                const int64_t largest = isSize ? int64_t(1) << 40 : int64_t(0xFFFFFFFF);
                if (!number || *number < 0 || *number > largest) {
                    problem(entry.source(), isSize ? Words::tr("size is the base's length in bytes, a whole number from 0 up")
                                                   : Words::tr("crc32 is a whole number from 0 to 0xFFFFFFFF"));
                    wrong = true;
                } else if (isSize) {
                    size = true;
                    base.size = qint64(*number);
                } else {
                    crc = true;
                    base.crc32 = quint32(*number);
                }
            } else if (key == QLatin1String("release")) {
                const std::optional<std::string> named = entry.value<std::string>();
                const std::optional<Release> found = named ? releaseNamed(QString::fromStdString(*named)) : std::nullopt;
                release = found.has_value();
                if (!found)
                    problem(entry.source(), Words::tr("release is \"PlayStation\" or \"SNES\""));
                else
                    base.release = *found;
                wrong = wrong || !release;
            } else {
                problem(name.source(), Words::tr("[base] has no key named %1").arg(key));
                wrong = true;
            }
        }
        // Naming both is reported on its own, and no base is taken.
        if (file && example) {
            problem(table->source(), Words::tr("[base] names a file or the example, not both"));
            return;
        }
        // What is missing, where nothing said was wrong.
        QStringList missing;
        // Missing keys are listed only when no value was wrong, so a bad value does not bring a
        // list of missing keys with it: a base with only file and size gives "[base] says no
        // crc32, release".
        if (!file && !example && !wrong)
            missing << QStringLiteral("file = \"MAIN.EXE\"");
        if (!size && !wrong)
            missing << QStringLiteral("size");
        if (!crc && !wrong)
            missing << QStringLiteral("crc32");
        if (!release && !wrong)
            missing << QStringLiteral("release");
        if (!missing.isEmpty())
            problem(table->source(), Words::tr("[base] says no %1").arg(missing.join(QStringLiteral(", "))));
        // Any problem leaves the mod's base unset.
        if (wrong || !missing.isEmpty())
            return;
        m_mod->base = base;
    }

    // A value as written: a label or "0x29" in quotes, or an integer.
    std::optional<Mod::Value> value(const toml::node& node, const QString& what)
    {
        // A string is taken as a label and an integer kept as its decimal text; a float, a boolean
        // or a table is refused.
        if (const std::optional<std::string> label = node.value_exact<std::string>())
            return Mod::Value{QString::fromStdString(*label), false};
        if (const std::optional<int64_t> number = node.value_exact<int64_t>())
            return Mod::Value{QString::number(qint64(*number)), true};
        problem(node.source(), Words::tr("%1 is a label in quotes or a whole number").arg(what));
        return std::nullopt;
    }

    // A setting: a value alone, or { was = ..., now = ... }.
    bool setting(const toml::node& node, const QString& what, std::optional<Mod::Value>* was, Mod::Value* now)
    {
        const toml::table* pair = node.as_table();
        if (!pair) {
            // A value alone sets now and leaves was unset.
            const std::optional<Mod::Value> alone = value(node, what);
            if (alone)
                *now = *alone;
            return alone.has_value();
        }
        bool ok = true;
        for (auto&& [name, entry] : *pair) {
            // A key other than was and now is reported, and reading goes on so that the pair's
            // other problems show as well.
            if (name.str() != "was" && name.str() != "now") {
                problem(name.source(), Words::tr("%1 is set to a value, or to { was = ..., now = ... }; %2 is neither").arg(what, text(name.str())));
                ok = false;
            }
        }
        if (const toml::node* before = pair->get("was")) {
            *was = value(*before, what);
            ok = ok && was->has_value();
        }
        const toml::node* after = pair->get("now");
        // Without now the pair is refused, whatever was holds.
        if (!after) {
            problem(node.source(), Words::tr("%1 says what it was but not what it is now (now = ...)").arg(what));
            return false;
        }
        const std::optional<Mod::Value> written = value(*after, what);
        if (written)
            *now = *written;
        // true only when every part was read; the caller keeps the field only then.
        return ok && written.has_value();
    }

    void fields(const toml::key& tableName, const toml::node& node)
    {
        const QString table = text(tableName.str());
        const toml::table* records = node.as_table();
        // [Shops.Tundra] makes the root's Shops a table whose Tundra is a table of fields, so two
        // levels of tables are walked here.
        if (!records) {
            problem(node.source(), Words::tr("%1 is a table: [\"%1\".Record]").arg(table));
            return;
        }
        for (auto&& [recordName, recordNode] : *records) {
            const QString record = text(recordName.str());
            const toml::table* values = recordNode.as_table();
            if (!values) {
                problem(recordNode.source(), Words::tr("%1 of %2 is a table of fields: [\"%2\".\"%1\"]").arg(record, table));
                continue;
            }
            for (auto&& [fieldName, fieldNode] : *values) {
                // Each field keeps where its table, record and field names stand, for later
                // messages about it.
                Mod::Field field{table, record, text(fieldName.str()), std::nullopt, {}, placeOf(fieldName.source()), placeOf(recordName.source()),
                                 placeOf(tableName.source())};
                // Names are not checked against the catalogue here; only the form of the setting
                // is.
                if (setting(fieldNode, field.field, &field.was, &field.now))
                    m_mod->fields.append(field);
            }
        }
    }

    // "7F 01": pairs of hexadecimal digits with one space between them. Read by hand: a
    // run of other bytes may be tens of thousands of bytes long.
    std::optional<QByteArray> hex(const toml::node& node, const QString& what)
    {
        const std::optional<std::string> written = node.value_exact<std::string>();
        // Pairs with one space between them make a length one short of a multiple of 3: "7F 01" is
        // 5 long and has its space at index 2, while "7F01" (length 4) and an empty string are
        // refused.
        bool ok = written && !written->empty() && (written->size() + 1) % 3 == 0;
        for (size_t i = 0; ok && i < written->size(); ++i)
            ok = i % 3 == 2 ? (*written)[i] == ' ' : std::isxdigit(static_cast<unsigned char>((*written)[i])) != 0;
        if (!ok) {
            problem(node.source(), Words::tr("%1 is bytes in hexadecimal in quotes, two digits each and a space between them: \"7F 01\"").arg(what));
            return std::nullopt;
        }
        // The text is already checked, so fromHex sees only digit pairs and spaces.
        return QByteArray::fromHex(QByteArray::fromStdString(*written));
    }

    void otherBytes(const toml::node& node)
    {
        const toml::table* runs = node.as_table();
        if (!runs) {
            problem(node.source(), Words::tr("[\"Other bytes\"] is a table of offsets"));
            return;
        }
        // An offset key is 0x and one to eight hexadecimal digits, so it stays below 2 to the
        // 32nd.
        static const QRegularExpression offsetPattern(QRegularExpression::anchoredPattern(QStringLiteral("0[xX]([0-9A-Fa-f]{1,8})")));
        for (auto&& [name, entry] : *runs) {
            const QRegularExpressionMatch offset = offsetPattern.match(text(name.str()));
            if (!offset.hasMatch()) {
                problem(name.source(), Words::tr("\"%1\" is no offset: an offset of other bytes is written in hexadecimal, as \"0x10\"")
                                           .arg(text(name.str())));
                continue;
            }
            const QString what = text(name.str());
            // The digits after 0x are read in base 16.
            Mod::Bytes bytes{offset.captured(1).toLongLong(nullptr, 16), std::nullopt, {}, placeOf(name.source())};
            const toml::table* pair = entry.as_table();
            // A key mistyped would switch its check off: only was and now are read.
            bool known = true;
            if (pair)
                for (auto&& [key, value] : *pair)
                    if (key.str() != "was" && key.str() != "now") {
                        problem(key.source(), Words::tr("%1 is set to bytes, or to { was = ..., now = ... }; %2 is neither").arg(what, text(key.str())));
                        known = false;
                    }
            if (!known)
                continue;
            // A bare string is the new bytes themselves; in a pair they are under now.
            const toml::node* after = pair ? pair->get("now") : &entry;
            const std::optional<QByteArray> now = after ? hex(*after, what) : std::nullopt;
            if (!after)
                problem(entry.source(), Words::tr("%1 says what it was but not what it is now (now = ...)").arg(what));
            // was is read even when now is missing or wrong, so its own problems are reported too.
            if (pair && pair->get("was"))
                bytes.was = hex(*pair->get("was"), what);
            // The run is dropped when now is missing or wrong, or when was is given but wrong.
            if (!now || (pair && pair->get("was") && !bytes.was))
                continue;
            // was and now must be equally long: the run's length is taken from now.
            if (bytes.was && bytes.was->size() != now->size()) {
                problem(entry.source(), Words::tr("%1: was and now are not as long as each other").arg(what));
                continue;
            }
            bytes.now = *now;
            m_mod->bytes.append(bytes);
        }
    }

private:
    Mod* m_mod;
    QVector<Problem>* m_problems;
};

// The TOML reader takes dotted keys apart by recursion, so a key of many thousands of parts
// would exhaust the stack. A mod's keys have two or three parts: a chain of more than
// kMaxKeyParts is refused before the file reaches the reader. The same pass notes whether
// the file holds a comment, which a mod written back cannot keep.
constexpr int kMaxKeyParts = 16;

std::optional<Problem> keyTooLong(const QByteArray& bytes, const QString& path, bool* comments)
{
    *comments = false;
    // Tracks only enough of TOML to tell whether a dot or a # stands outside strings and comments.
    enum class In { Plain, Comment, Basic, Literal, LongBasic, LongLiteral } in = In::Plain;
    int line = 1;
    int column = 0;
    int dots = 0;
    // Reads past the end as a zero byte, so triple can look two bytes ahead at the file's end.
    const auto at = [&](qsizetype i) { return i < bytes.size() ? bytes.at(i) : '\0'; };
    const auto triple = [&](qsizetype i, char c) { return at(i) == c && at(i + 1) == c && at(i + 2) == c; };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if ((quint8(c) & 0xC0) != 0x80)
            ++column; // columns count characters, as the reader's do
        // A line break ends a comment and the one-line strings, not the multi-line ones, and
        // starts a new key.
        if (c == '\n') {
            ++line;
            column = 0;
            if (in == In::Comment || in == In::Basic || in == In::Literal)
                in = In::Plain;
            dots = 0;
            continue;
        }
        switch (in) {
        case In::Plain:
            if (c == '#') {
                in = In::Comment;
                *comments = true;
            } else if (c == '"' || c == '\'') {
                // Three quotes open a multi-line string; the other two are stepped over so they do
                // not close it at once.
                const bool multiline = triple(i, c);
                in = c == '"' ? (multiline ? In::LongBasic : In::Basic) : (multiline ? In::LongLiteral : In::Literal);
                if (multiline)
                    i += 2, column += 2;
            } else if (c == '.' && ++dots >= kMaxKeyParts) {
                return Problem{path, line, column,
                               Words::tr("a key of more than %1 parts; a mod's keys name a table, a record and a field").arg(kMaxKeyParts)};
            } else if (c == '=' || c == ',' || c == '{' || c == '}' || c == '[' || c == ']') {
                dots = 0;
            }
            break;
        case In::Basic:
        case In::LongBasic:
            // A backslash steps over the character after it, so \" does not close the string.
            if (c == '\\')
                ++i, ++column;
            else if (in == In::Basic && c == '"')
                in = In::Plain;
            else if (triple(i, '"'))
                in = In::Plain, i += 2, column += 2;
            break;
        case In::Literal:
            // A literal string has no escapes: the next single quote closes it.
            if (c == '\'')
                in = In::Plain;
            break;
        case In::LongLiteral:
            if (triple(i, '\''))
                in = In::Plain, i += 2, column += 2;
            break;
        case In::Comment:
            break;
        }
    }
    return std::nullopt;
}

// What the TOML reader found wrong on `line`, in Quarvel's words where they are plainer: a key
// given twice is named as it was written.
// The key of `text` (a line of a mod) set last before `column`: the one the reader found
// given twice ("now", in { was = 2, now = 5, now = 6 }), or a table's header.
QString keyBefore(const QString& text, int column)
{
    // Columns count from 1, so `before` is the text left of `column`.
    const QString before = text.left(qMax(0, column - 1));
    // On a header line the key is the header's name: "[Shops.Tundra]" gives "Shops.Tundra".
    if (before.trimmed().startsWith(QLatin1Char('[')))
        return before.trimmed().mid(1).section(QLatin1Char(']'), 0, 0).trimmed();
    // A key is a basic string with its escapes, a literal string or a bare (possibly dotted) key,
    // each followed by =; it is returned as written, quotes included.
    static const QRegularExpression key(QStringLiteral(R"(("(?:[^"\\]|\\.)*"|'[^']*'|[A-Za-z0-9_.-]+)\s*=)"));
    QString found;
    // The last match wins: the key set nearest before the column.
    for (QRegularExpressionMatchIterator it = key.globalMatch(before); it.hasNext();)
        found = it.next().captured(1);
    return found;
}

QString parseProblem(const QByteArray& bytes, int line, int column, const QString& description)
{
    // Only a key given twice gets words of its own; any other error keeps the TOML reader's
    // description after "not TOML:".
    if (!description.contains(QLatin1String("cannot redefine existing")))
        return Words::tr("not TOML: %1").arg(description);
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // A line beyond the file gives an empty text, and so the plain message without a key.
    const QString text = lines.value(line - 1);
    const QString written = keyBefore(text, column);
    if (written.isEmpty())
        return Words::tr("a key is given twice: each table, record and field is set once");
    // An opening brace before the column puts the repeated key inside an inline table.
    const bool inBraces = text.left(column - 1).contains(QLatin1Char('{'));
    if (inBraces)
        return Words::tr("%1 is given twice between { and }").arg(written);
    // Where it was given first: in the same table, before this line.
    for (int earlier = line - 2; earlier >= 0; --earlier) {
        const QString candidate = lines.at(earlier).trimmed();
        const bool header = candidate.startsWith(QLatin1Char('['));
        const QString given = header ? candidate.mid(1).section(QLatin1Char(']'), 0, 0).trimmed()
                                     : keyBefore(candidate, int(candidate.indexOf(QLatin1Char('='))) + 2);
        // Keys are compared as written, so Class and "Class" do not match and the message without
        // lines is given.
        if (given == written)
            return Words::tr("%1 is given twice, on lines %2 and %3: each table, record and field is set once")
                .arg(written)
                .arg(earlier + 1)
                .arg(line);
        // A repeated key is looked for only up to its table's header; a repeated header is looked
        // for over the whole file above.
        if (header && !text.trimmed().startsWith(QLatin1Char('[')))
            break;
    }
    return Words::tr("%1 is given twice: each table, record and field is set once").arg(written);
}

// A file in UTF-16 reads as nonsense to the TOML reader: said plainly instead.
bool isUtf16(const QByteArray& bytes)
{
    // Either byte-order mark, or a zero among the first two bytes, as text in UTF-16 without a
    // mark has ("[" is 5B 00 in UTF-16LE); a file shorter than two bytes is not taken for UTF-16.
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
           || (bytes.size() >= 2 && (bytes.at(0) == '\0' || bytes.at(1) == '\0'));
}

} // namespace

bool read(const QByteArray& bytes, const QString& path, Mod* mod, QVector<Problem>* problems, bool withBase)
{
    *mod = Mod();
    mod->path = path;
    problems->clear();
    if (isUtf16(bytes)) {
        problems->append(Problem{path, 0, 0, Words::tr("the mod is saved as UTF-16; save it as UTF-8")});
        return false;
    }
    // Runs before the parse, since the TOML reader would exhaust its stack on a key of many parts.
    if (const std::optional<Problem> problem = keyTooLong(bytes, path, &mod->comments)) {
        problems->append(*problem);
        return false;
    }
    toml::table root;
    try {
        // The path is given as the source's name; a file that is not TOML throws a parse_error
        // carrying the place it stopped at.
        root = toml::parse(std::string_view(bytes.constData(), size_t(bytes.size())), path.toStdString());
    } catch (const toml::parse_error& error) {
        const int line = int(error.source().begin.line);
        problems->append(Problem{path, line, int(error.source().begin.column), parseProblem(bytes, line, int(error.source().begin.column), text(error.description()))});
        return false;
    }
    Reader reader(mod, problems);
    // root.get gives no node when [quarvel] is missing, which header reports against the whole
    // document.
    reader.header(root.get(kHeader.toStdString()), root.source());
    if (!problems->isEmpty())
        return false; // of another format or release, the rest may mean something else
    for (auto&& [name, node] : root) {
        const QString table = text(name.str());
        if (table == kHeader)
            continue;
        // "Other bytes" is matched whatever its case.
        if (table.compare(kOtherBytes, Qt::CaseInsensitive) == 0)
            reader.otherBytes(node);
        else if (table == kBase) {
            // Without withBase, [base] is passed over with no problem.
            if (withBase)
                reader.base(node);
        }
        else
            reader.fields(name, node);
    }
    // As they stand in the file: the reader's tables are kept in the order of their names.
    std::stable_sort(problems->begin(), problems->end(),
                     [](const Problem& a, const Problem& b) { return std::pair(a.line, a.column) < std::pair(b.line, b.column); });
    // false leaves the mod as far as it was read, with every problem listed.
    return problems->isEmpty();
}

} // namespace ModFile
