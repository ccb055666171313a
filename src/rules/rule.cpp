/*
 * Parses and runs editing rules over a catalogue table's records. A rule is one or more steps
 * separated by ";", each of the form "field op value", optionally followed by "where" and
 * conditions joined by "and". Rule::parse hands the text to Reader, a hand-written descent parser
 * that resolves field names and labels against the table and reports the first error with a
 * 1-based column. Rule::apply feeds every record to Run, which checks each step's conditions and
 * writes new bytes through a FieldWriter over the image. Run::result then lists the fields whose
 * bytes differ, and counts the clamped and unlabeled values.
 */
#include "rules/rule.h"

#include "core/fieldwriter.h"
#include "history/differences.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// The words of this file, in their own context.
struct Words
{
    // Gives these free helpers tr() under the context Rule, so their messages share the Rule
    // class's translations.
    Q_DECLARE_TR_FUNCTIONS(Rule)
};

// Whether a field's values are numbers, and what it holds as a number (nothing for a byte
// without a label).
std::optional<double> numberOf(const FieldCodec& codec, const QByteArray& bytes)
{
    // Yields nothing for empty bytes, for bytes the codec does not fit, or for a label whose text
    // does not read as a double.
    if (bytes.isEmpty() || !codec.fits(bytes))
        return std::nullopt;
    bool ok = false;
    const double value = codec.text(bytes).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The smallest and largest value a field of numbers offers.
std::pair<double, double> rangeOf(const FieldCodec& codec)
{
    // A plain number field clamps to 0..65535. A field of numeric labels spans from its first
    // label's value to its last's, so labels "0".."99" give 0 and 99.
    if (codec.isNumber())
        return {0, 65535};
    return {codec.label(0).toDouble(), codec.label(codec.rowCount() - 1).toDouble()};
}

// Reads a rule, left to right, remembering where it stands.
class Reader
{
public:
    Reader(const CatalogueTable& table, const QString& text) : m_table(table), m_text(text) {}

    bool read(QVector<Rule::Step>* steps)
    {
        // Reads steps until the text ends. Anything after a step that is neither ";" nor "where"
        // nor the end, such as a stray word, is reported at that spot.
        do {
            Rule::Step step;
            if (!change(&step))
                return false;
            steps->append(step);
            space();
        } while (take(QStringLiteral(";")) && (space(), !atEnd()));
        if (!atEnd())
            return fail(Words::tr("expected \"where\", \"and\", \";\" or the end of the rule"));
        return true;
    }

    Rule::Error error() const { return m_error; }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek(int ahead = 0) const { return m_at + ahead < m_text.size() ? m_text.at(m_at + ahead) : QChar(); }
    void space()
    {
        while (!atEnd() && peek().isSpace())
            ++m_at;
    }

    bool fail(const QString& what)
    {
        // Columns are 1-based: an error at the first character reports column 1.
        m_error = Rule::Error{int(m_at) + 1, what};
        return false;
    }

    static bool isOperator(QChar c)
    {
        // Because ";" and the operator characters count here, a name written without spaces ends
        // before them, as in "Level+=1".
        return QStringLiteral("=!<>+-*/;").contains(c);
    }

    // Where a name or a keyword may end: the end, a space, an operator or a quote.
    bool boundaryAt(qsizetype at) const
    {
        // Keeps a keyword or name from matching the front of a longer word: "where" is not found
        // in "whereas", and "Level of Unit 1" is not found in "Level of Unit 10".
        return at >= m_text.size() || m_text.at(at).isSpace() || isOperator(m_text.at(at))
               || m_text.at(at) == QLatin1Char('"');
    }

    bool take(const QString& symbol)
    {
        space();
        // The match is case-sensitive. On no match, m_at still stays past the spaces skipped.
        if (!m_text.mid(m_at).startsWith(symbol))
            return false;
        m_at += symbol.size();
        return true;
    }

    // A keyword, in any capitals, as a word of its own.
    bool keyword(const char* word)
    {
        space();
        const QLatin1String text(word);
        if (m_text.mid(m_at, text.size()).compare(text, Qt::CaseInsensitive) != 0 || !boundaryAt(m_at + text.size()))
            return false;
        m_at += text.size();
        return true;
    }

    // The longest field name written here, in any capitals: its id, or its name as a
    // translated Quarvel shows it.
    int field()
    {
        space();
        // Both the id and the name of every field are tried, and the longest fitting one wins.
        // With no match, length stays 0, so the position is left where the spaces ended.
        int found = -1;
        qsizetype length = 0;
        for (int i = 0; i < m_table.fields().size(); ++i) {
            for (const QString* name : {&m_table.fields().at(i).id, &m_table.fields().at(i).name}) {
                if (name->size() > length && m_text.mid(m_at, name->size()).compare(*name, Qt::CaseInsensitive) == 0
                    && boundaryAt(m_at + name->size())) {
                    found = i;
                    length = name->size();
                }
            }
        }
        m_at += length;
        return found;
    }

    // What stands where a field was expected, for the message: up to an operator.
    QString written() const
    {
        // Used only for messages: the text from here up to the next operator character, trimmed.
        qsizetype end = m_at;
        while (end < m_text.size() && !isOperator(m_text.at(end)))
            ++end;
        return m_text.mid(m_at, end - m_at).trimmed();
    }

    bool expectField(int* field)
    {
        space();
        *field = this->field();
        if (*field >= 0)
            return true;
        // With nothing written here (an operator or the end of the text), the message asks for any
        // field of the table; otherwise it names the unknown word.
        const QString name = written();
        return fail(name.isEmpty() ? Words::tr("expected a field of %1").arg(m_table.name())
                                   : noField(name));
    }

    const FieldCodec& codec(int field) const { return *m_table.fields().at(field).codec; }
    const QString& name(int field) const { return m_table.fields().at(field).name; }

    // "no field named Levl in Neutral Encounters; did you mean "Level of Unit 1"?"
    QString noField(const QString& written) const
    {
        QStringList names;
        // Suggestions are drawn from the ids only, not the translated names; the "did you mean"
        // part is left off when closestNames offers none.
        for (const CatalogueField& field : m_table.fields())
            names << field.id;
        QStringList quoted;
        for (const QString& name : closestNames(names, written, 1))
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        const QString text = Words::tr("no field named %1 in %2").arg(written, m_table.name());
        return quoted.isEmpty() ? text : text + Words::tr("; did you mean %1?").arg(oneOf(quoted));
    }

    bool change(Rule::Step* step)
    {
        if (!expectField(&step->field))
            return false;
        space();
        // A doubled "==" reads as "=" followed by a value starting with "=", which then fails as a
        // value.
        static const QVector<std::pair<QString, Rule::Op>> ops = {
            {QStringLiteral("+="), Rule::Op::Add}, {QStringLiteral("-="), Rule::Op::Subtract},
            {QStringLiteral("*="), Rule::Op::Multiply}, {QStringLiteral("/="), Rule::Op::Divide},
            {QStringLiteral("="), Rule::Op::Set}};
        const qsizetype opAt = m_at;
        bool found = false;
        for (const auto& [symbol, op] : ops) {
            if (take(symbol)) {
                step->op = op;
                found = true;
                break;
            }
        }
        if (!found)
            return fail(Words::tr("expected =, +=, -=, *= or /= after %1").arg(name(step->field)));
        const bool numeric = codec(step->field).isNumeric();
        if (step->op != Rule::Op::Set && !numeric) {
            // Rewinds so that the reported column points at the operator, not past it.
            m_at = opAt;
            return fail(Words::tr("%1 is a list of labels: it takes only =").arg(name(step->field)));
        }
        space();
        const qsizetype valueAt = m_at;
        // Arithmetic operators pass arithmetic=true, so a field operand must also hold numbers.
        if (!value(step->field, step->op != Rule::Op::Set, &step->value))
            return false;
        // Only a literal 0 divisor is caught here; a field operand that holds 0 is skipped at run
        // time in number().
        if (step->op == Rule::Op::Divide && step->value.kind == Rule::Value::Kind::Number && step->value.number == 0) {
            m_at = valueAt;
            return fail(Words::tr("a division by 0"));
        }
        // Each step has its own conditions, so in "A = 1 where B = 2; C = 3" the step on C has
        // none.
        if (keyword("where")) {
            do {
                Rule::Condition condition;
                if (!this->condition(&condition))
                    return false;
                step->conditions.append(condition);
            } while (keyword("and"));
        }
        return true;
    }

    bool condition(Rule::Condition* condition)
    {
        space();
        // "record contains" tests the record's id and name, not a field. "changed" takes no
        // operand and tests the step's own target field against the reference image.
        if (keyword("record")) {
            condition->kind = Rule::Condition::Kind::RecordContains;
            if (!keyword("contains"))
                return fail(Words::tr("expected contains after record"));
            space();
            if (peek() != QLatin1Char('"'))
                return fail(Words::tr("expected a text in double quotes"));
            return quoted(&condition->value.text);
        }
        if (keyword("changed")) {
            condition->kind = Rule::Condition::Kind::Changed;
            return true;
        }
        if (!expectField(&condition->field))
            return false;
        // Two-character symbols come before their one-character prefixes; otherwise "<=" would
        // read as "<" followed by a value starting with "=".
        static const QVector<std::pair<QString, Rule::Compare>> compares = {
            {QStringLiteral("!="), Rule::Compare::NotEqual}, {QStringLiteral("<="), Rule::Compare::LessOrEqual},
            {QStringLiteral(">="), Rule::Compare::GreaterOrEqual}, {QStringLiteral("<"), Rule::Compare::Less},
            {QStringLiteral(">"), Rule::Compare::Greater}, {QStringLiteral("="), Rule::Compare::Equal}};
        bool found = false;
        for (const auto& [symbol, compare] : compares) {
            if (take(symbol)) {
                condition->compare = compare;
                found = true;
                break;
            }
        }
        // "contains" is tried only when no symbol matched, and it accepts only a quoted text.
        if (!found && keyword("contains")) {
            condition->compare = Rule::Compare::Contains;
            space();
            if (peek() != QLatin1Char('"'))
                return fail(Words::tr("expected a text in double quotes"));
            return quoted(&condition->value.text);
        }
        if (!found)
            return fail(Words::tr("expected =, !=, <, <=, >, >= or contains after %1").arg(name(condition->field)));
        // Conditions compare and do not compute, so arithmetic is false and a field of the same
        // kind is enough.
        return value(condition->field, false, &condition->value);
    }

    // A text in double quotes; \" and \\ stand for a quote and a backslash.
    bool quoted(QString* text)
    {
        space();
        const qsizetype start = m_at;
        ++m_at; // the opening quote
        text->clear();
        while (!atEnd() && peek() != QLatin1Char('"')) {
            if (peek() == QLatin1Char('\\') && (peek(1) == QLatin1Char('"') || peek(1) == QLatin1Char('\\')))
                ++m_at;
            *text += peek();
            ++m_at;
        }
        if (atEnd()) {
            // An unclosed quote is reported at its opening quote, not at the end of the text.
            m_at = start;
            return fail(Words::tr("this quote is not closed"));
        }
        ++m_at;
        return true;
    }

    // A value for `field`: a number, a label, or another field; `arithmetic` for a number
    // to compute with.
    bool value(int field, bool arithmetic, Rule::Value* value)
    {
        space();
        const qsizetype start = m_at;
        const FieldCodec& target = codec(field);
        const bool numeric = target.isNumeric();
        if (peek() == QLatin1Char('"')) {
            if (!quoted(&value->text))
                return false;
            if (numeric) {
                bool ok = false;
                // A quoted value for a number field is read after trimming, so " 12 " gives 12.
                value->number = value->text.trimmed().toDouble(&ok);
                value->kind = Rule::Value::Kind::Number;
                // "nan" and "inf" read as doubles, but are no numbers a field can hold.
                if (ok && std::isfinite(value->number))
                    return true;
                m_at = start;
                return fail(Words::tr("%1 takes a number").arg(name(field)));
            }
            value->kind = Rule::Value::Kind::Label;
            // The text must match one of the field's labels; otherwise the codec's suggestions, if
            // any, go into the message.
            const FieldCodec::Match match = target.match(value->text);
            value->row = match.row;
            if (match.row >= 0)
                return true;
            m_at = start;
            if (match.suggestions.isEmpty())
                return fail(Words::tr("no label \"%1\" in %2").arg(value->text, name(field)));
            return fail(Words::tr("no label \"%1\" in %2; did you mean %3?")
                            .arg(value->text, name(field), match.suggestions.join(QStringLiteral(", "))));
        }
        // A bare number starts with a digit, a dot, or a minus directly before a digit, so "-x"
        // falls through to a field. Only digits and dots follow, so in "1e3" just "1" is read and
        // the leftover "e3" fails later in read().
        if (peek().isDigit() || peek() == QLatin1Char('.') || (peek() == QLatin1Char('-') && peek(1).isDigit())) {
            qsizetype end = m_at + 1;
            while (end < m_text.size() && (m_text.at(end).isDigit() || m_text.at(end) == QLatin1Char('.')))
                ++end;
            bool ok = false;
            const QString written = m_text.mid(m_at, end - m_at);
            value->number = written.toDouble(&ok);
            // These failures leave m_at at the number's start, so the column points at it.
            if (!ok && written.count(QLatin1Char('.')) <= 1)
                return fail(Words::tr("%1 has too many digits to compute with").arg(written));
            if (!ok)
                return fail(Words::tr("expected a number"));
            if (!numeric)
                return fail(Words::tr("%1 takes a label in double quotes").arg(name(field)));
            value->kind = Rule::Value::Kind::Number;
            m_at = end;
            return true;
        }
        // Anything else must name a field of the same table.
        value->kind = Rule::Value::Kind::Field;
        value->field = this->field();
        // "nan" and "inf" written bare are no field, and no number a field can hold either.
        bool number = false;
        const double bare = written().toDouble(&number);
        if (value->field < 0 && number && !std::isfinite(bare))
            return fail(Words::tr("%1 takes a number; %2 is none a field can hold").arg(name(field), written()));
        if (value->field < 0) {
            const QString written = this->written();
            return fail(written.isEmpty() ? Words::tr("expected a number, a label in double quotes or a field")
                                          : noField(written));
        }
        // The other field must be of the target's kind, numbers with numbers and labels with
        // labels; on a mismatch the column returns to the start of the value.
        if (codec(value->field).isNumeric() != numeric || (arithmetic && !numeric)) {
            m_at = start;
            return fail(numeric ? Words::tr("%1 holds labels, not numbers").arg(name(value->field))
                                : Words::tr("%1 holds numbers, not labels").arg(name(value->field)));
        }
        return true;
    }

    const CatalogueTable& m_table;
    // Held by reference: a Reader must not outlive the text it reads.
    const QString& m_text;
    // Index of the next unread character. Each reading method leaves it just past what it
    // consumed, and fail() reports it.
    qsizetype m_at = 0;
    Rule::Error m_error;
};

// A rule's run over an image, record by record.
class Run
{
public:
    // Changes go to m_writer, built over the image, which is held const here; m_reference is read
    // only by "changed" conditions.
    Run(const CatalogueTable& table, const QByteArray& image, const QByteArray& reference)
        : m_table(table), m_image(image), m_reference(reference), m_writer(image)
    {
    }

    void record(int record, const QVector<Rule::Step>& steps)
    {
        // A record that locate() cannot place is skipped and not counted.
        const RecordPlace place = m_table.locate(m_image, record);
        if (!place.found())
            return;
        // Steps run in order on each record, and their reads go through m_writer, where earlier
        // steps' writes were made. A step runs only when the record has its target field and all
        // its conditions hold.
        for (const Rule::Step& step : steps)
            if (place.has(step.field) && holds(record, place, step.conditions, step.field))
                change(record, place, step);
    }

    Rule::Result result()
    {
        Rule::Result result;
        std::set<int> records;
        // m_touched is ordered by record, then field, so changes come out in that order. A pair
        // whose final bytes the codec treats as unchanged is dropped, even though it was touched.
        for (const auto& [record, field] : m_touched) {
            const RecordPlace place = m_table.locate(m_image, record);
            const QByteArray before = m_table.read(m_image, place, field);
            const QByteArray after = m_writer.read(m_table, place, field);
            if (!Differences::differ(*m_table.fields().at(field).codec, before, after))
                continue;
            result.changes.append(Rule::Change{record, field, before, after});
            records.insert(record);
        }
        // Counts distinct records with at least one change, not the changes themselves.
        result.records = int(records.size());
        result.held = int(m_held.size());
        result.unlabeled = int(m_unlabeled.size());
        result.edit = m_writer.edit();
        return result;
    }

private:
    QByteArray read(const RecordPlace& place, int field) const { return m_writer.read(m_table, place, field); }
    const FieldCodec& codec(int field) const { return *m_table.fields().at(field).codec; }

    bool holds(int record, const RecordPlace& place, const QVector<Rule::Condition>& conditions, int target) const
    {
        // All conditions must hold; a step with none always holds.
        for (const Rule::Condition& condition : conditions) {
            if (condition.kind == Rule::Condition::Kind::RecordContains) {
                // A case-insensitive substring of either the record's id or its name.
                if (!m_table.recordId(record).contains(condition.value.text, Qt::CaseInsensitive)
                    && !m_table.recordName(record).contains(condition.value.text, Qt::CaseInsensitive))
                    return false;
            } else if (condition.kind == Rule::Condition::Kind::Changed) {
                const QByteArray before = m_table.read(m_reference, place, target);
                // A target that the reference cannot supply (empty bytes) counts as not changed.
                if (before.isEmpty() || !Differences::differ(codec(target), before, read(place, target)))
                    return false;
            } else if (!compares(place, condition)) {
                return false;
            }
        }
        return true;
    }

    bool compares(const RecordPlace& place, const Rule::Condition& condition) const
    {
        const FieldCodec& codec = this->codec(condition.field);
        const QByteArray bytes = read(place, condition.field);
        // A byte without a label matches nothing.
        if (!place.has(condition.field) || bytes.isEmpty() || !codec.fits(bytes))
            return false;
        if (condition.compare == Rule::Compare::Contains)
            return codec.text(bytes).contains(condition.value.text, Qt::CaseInsensitive);
        double left = 0;
        double right = 0;
        if (codec.isNumeric()) {
            // The right side is the literal or the other field's number; an absent or unlabeled
            // other field makes the condition false.
            left = *numberOf(codec, bytes);
            const std::optional<double> value = valueOf(place, condition.value);
            if (!value)
                return false;
            right = *value;
        } else {
            // Labels compare by their codes.
            left = double(codec.sortKey(bytes));
            // A field on the right has its label text looked up among this field's labels and
            // encoded into a copy of this field's bytes, so both sides get a sort key from the
            // same codec; a text this codec lacks makes the condition false.
            QByteArray other = bytes;
            if (condition.value.kind == Rule::Value::Kind::Field) {
                other = read(place, condition.value.field);
                const FieldCodec::Match match = other.isEmpty() || !this->codec(condition.value.field).fits(other)
                                                    ? FieldCodec::Match{}
                                                    : codec.match(this->codec(condition.value.field).text(other));
                if (match.row < 0)
                    return false;
                other = bytes;
                codec.encode(match.row, other);
            } else {
                codec.encode(condition.value.row, other);
            }
            right = double(codec.sortKey(other));
        }
        // Contains was answered above, so reaching it here falls through to false.
        switch (condition.compare) {
        case Rule::Compare::Equal:
            return left == right;
        case Rule::Compare::NotEqual:
            return left != right;
        case Rule::Compare::Less:
            return left < right;
        case Rule::Compare::LessOrEqual:
            return left <= right;
        case Rule::Compare::Greater:
            return left > right;
        case Rule::Compare::GreaterOrEqual:
            return left >= right;
        case Rule::Compare::Contains:
            break;
        }
        return false;
    }

    // A number: as written, or the number another field of the record holds.
    std::optional<double> valueOf(const RecordPlace& place, const Rule::Value& value) const
    {
        if (value.kind == Rule::Value::Kind::Number)
            return value.number;
        // A label value, or a field the record lacks, gives no number.
        if (value.kind != Rule::Value::Kind::Field || !place.has(value.field))
            return std::nullopt;
        return numberOf(codec(value.field), read(place, value.field));
    }

    void change(int record, const RecordPlace& place, const Rule::Step& step)
    {
        const FieldCodec& codec = this->codec(step.field);
        const QByteArray current = read(place, step.field);
        std::optional<QByteArray> bytes;
        // The codec alone chooses the path: numeric fields compute, label fields encode a row.
        if (codec.isNumeric())
            bytes = number(record, place, step, current);
        else
            bytes = label(place, step, current);
        if (!bytes)
            return;
        // A pair that yields bytes is marked touched even when they equal the current ones; the
        // write is skipped then, and result() drops the pair.
        m_touched.insert({record, step.field});
        if (*bytes != current)
            m_writer.write(m_table, place, step.field, *bytes);
    }

    std::optional<QByteArray> number(int record, const RecordPlace& place, const Rule::Step& step,
                                     const QByteArray& current)
    {
        const FieldCodec& codec = this->codec(step.field);
        const std::optional<double> operand = valueOf(place, step.value);
        const std::optional<double> now = numberOf(codec, current);
        // A missing operand (an absent or unlabeled field) skips the step without counting it.
        if (!operand)
            return std::nullopt;
        // Set ignores the current value, so it can overwrite a byte that has no label; the other
        // operators need that value and count the pair as unlabeled.
        if (step.op != Rule::Op::Set && !now) {
            m_unlabeled.insert({record, step.field}); // computing needs a value
            return std::nullopt;
        }
        double result = *operand;
        switch (step.op) {
        case Rule::Op::Set:
            break;
        case Rule::Op::Add:
            result = *now + *operand;
            break;
        case Rule::Op::Subtract:
            result = *now - *operand;
            break;
        case Rule::Op::Multiply:
            result = *now * *operand;
            break;
        case Rule::Op::Divide:
            // A divisor read from a field can be 0; such a step is skipped and not counted.
            if (*operand == 0)
                return std::nullopt;
            result = *now / *operand;
            break;
        }
        // Half away from zero, then within what the field offers. The operand was written in
        // decimals, which binary fractions hold only nearly (50 * 1.15 is 57.4999...): the
        // result is taken to nine decimals before it is rounded.
        const auto [low, high] = rangeOf(codec);
        // Worked through: 57.4999... times 1e9 rounds to 57500000000, back to 57.5, then to 58;
        // -2.5 rounds to -3.
        const double rounded = std::round(std::round(result * 1e9) / 1e9);
        const double held = std::clamp(rounded, low, high);
        // Clamped values are counted in m_held: in a plain number field, 70000 is written as
        // 65535.
        if (held != rounded)
            m_held.insert({record, step.field});
        // The whole number goes back through the codec's own parse, which is also given the
        // current bytes.
        return codec.parse(QString::number(qint64(held)), current);
    }

    std::optional<QByteArray> label(const RecordPlace& place, const Rule::Step& step, const QByteArray& current) const
    {
        const FieldCodec& codec = this->codec(step.field);
        int row = step.value.row;
        // For a field operand, its label text is matched among this field's labels; an absent,
        // empty or unlabeled operand skips the step.
        if (step.value.kind == Rule::Value::Kind::Field) {
            const QByteArray other = read(place, step.value.field);
            if (!place.has(step.value.field) || other.isEmpty() || !this->codec(step.value.field).fits(other))
                return std::nullopt;
            row = codec.match(this->codec(step.value.field).text(other)).row;
        }
        if (row < 0)
            return std::nullopt;
        QByteArray bytes = current;
        codec.encode(row, bytes);
        return bytes;
    }

    const CatalogueTable& m_table;
    const QByteArray& m_image;
    const QByteArray& m_reference;
    FieldWriter m_writer;
    std::set<std::pair<int, int>> m_touched; // record, field
    std::set<std::pair<int, int>> m_held;
    std::set<std::pair<int, int>> m_unlabeled;
};

} // namespace

QString Rule::Error::text() const
{
    // Example: column 5 with "a division by 0" gives "column 5: a division by 0".
    return Words::tr("column %1: %2").arg(column).arg(what);
}

std::optional<Rule> Rule::parse(const CatalogueTable& table, const QString& text, Error* error)
{
    Reader reader(table, text);
    QVector<Step> steps;
    // Blank text is refused up front at column 1, with the same message Reader gives for a missing
    // field.
    if (text.trimmed().isEmpty()) {
        *error = Error{1, Words::tr("expected a field of %1").arg(table.name())};
        return std::nullopt;
    }
    if (!reader.read(&steps)) {
        *error = reader.error();
        return std::nullopt;
    }
    return Rule(table, text, steps);
}

QString Rule::summary() const
{
    // Shows only the start of the first step: it is cut before the first " where " (in any case)
    // or ";", whichever comes first, and a lone plain step longer than 60 characters is cut at 60.
    // "HP += 5  where record contains "Orc"" becomes "HP += 5 ...".
    QString shown = m_text.simplified();
    const int where = int(shown.indexOf(QLatin1String(" where "), 0, Qt::CaseInsensitive));
    const int next = int(shown.indexOf(QLatin1Char(';')));
    int cut = where < 0 ? next : next < 0 ? where : qMin(where, next);
    if (cut < 0 && shown.size() > 60)
        cut = 60;
    return cut < 0 ? shown : shown.left(cut).trimmed() + QStringLiteral(" ...");
}

QString Rule::example(const CatalogueTable& table)
{
    const QVector<CatalogueField>& fields = table.fields();
    // Prefers the first numeric field for an arithmetic example; otherwise it sets the first field
    // to its second label, or to its first when it has only one. The condition quotes record 0's
    // id.
    const auto numeric = std::find_if(fields.begin(), fields.end(), [](const CatalogueField& field) { return field.codec->isNumeric(); });
    QString change;
    if (numeric != fields.end()) {
        change = QStringLiteral("%1 += 1").arg(numeric->id);
    } else {
        const FieldCodec& codec = *fields.first().codec;
        change = QStringLiteral("%1 = \"%2\"").arg(fields.first().id, codec.label(qMin(1, codec.rowCount() - 1)));
    }
    return QStringLiteral("%1 where record contains \"%2\"").arg(change, table.recordId(0));
}

Rule::Result Rule::apply(const QByteArray& image, const QByteArray& reference) const
{
    Run run(*m_table, image, reference);
    // Records run in order from 0 through one Run, whose writer collects every record's changes
    // for result().
    for (int record = 0; record < m_table->recordCount(); ++record)
        run.record(record, m_steps);
    return run.result();
}
