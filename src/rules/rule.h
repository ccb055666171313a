#pragma once

#include "core/catalogue.h"

#include <QString>
#include <QVector>

#include <optional>

// A rule that changes many fields of one table at once, read as a spreadsheet formula reads:
//
//   Leader Level += 2 where record contains "Tundra"
//   Level of Unit 1 += 5 where Level of Unit 1 < 250
//   Class of Unit 2 = "02 - Knight" where Class of Unit 2 = "05 - Black Knight"
//   Starting HP *= 1.2 where changed
//
// One or more changes separated by ";", applied one after another (a later change sees the
// earlier ones). A change is FIELD OP VALUE, then optionally "where" and conditions joined
// by "and". FIELD is a field's name as the grid's column shows it, in any capitals; OP is
// =, +=, -=, *= or /=; VALUE a number, a label in double quotes (the label, its code alone,
// or a name only one label has), or another field's name (its value in the same record).
// A condition is FIELD CMP VALUE (=, !=, <, <=, >, >=, contains), record contains "TEXT",
// or changed (the field changed differs from the Changes window's reference).
//
// Arithmetic works on fields of numbers (a number box, a list of numbers such as a level):
// the result is rounded half away from zero and held to the values the field offers; a
// field whose byte has no label is left as it is. Lists of labels take only "=". A
// condition on a byte without a label is false.
class Rule
{
public:
    // Why a rule cannot be read: where reading stopped (the first character is column 1)
    // and what was expected there.
    struct Error
    {
        int column = 0;
        QString what;
        // "column 1: no field named Levl of Unit 1 in Neutral Encounters".
        QString text() const;
    };

    // Reads `text` as a rule over `table`; nothing, with the error, when it cannot be read.
    static std::optional<Rule> parse(const CatalogueTable& table, const QString& text, Error* error);
    // A rule that reads over `table`, to show what one looks like: its first field of
    // numbers raised by one (or its first field set to a label) in its first record.
    static QString example(const CatalogueTable& table);

    // One field the rule changes.
    struct Change
    {
        int record;
        int field;
        QByteArray before;
        QByteArray after;
    };
    struct Result
    {
        QVector<Change> changes; // record by record, field by field
        int records = 0;         // how many records change
        int held = 0;            // values held to their field's range
        int unlabeled = 0;       // fields left alone: their byte has no label
        Edit edit;
    };
    // What the rule does to `image`; `reference` is what "changed" compares with.
    Result apply(const QByteArray& image, const QByteArray& reference) const;

    const CatalogueTable& table() const { return *m_table; }
    const QString& text() const { return m_text; }
    // How a step of the history names the rule: its first change, and "..." for the rest.
    QString summary() const;

    // The values a Value can hold, and the parts of a rule; public for the reader.
    struct Value
    {
        enum class Kind { Number, Label, Field } kind = Kind::Number;
        double number = 0;
        int row = -1;   // a label's row in its field's list
        QString text;   // a label as written, for "contains"
        int field = -1; // another field of the record
    };
    enum class Op { Set, Add, Subtract, Multiply, Divide };
    enum class Compare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains };
    struct Condition
    {
        enum class Kind { Field, RecordContains, Changed } kind = Kind::Field;
        int field = -1;
        Compare compare = Compare::Equal;
        Value value;
    };
    struct Step
    {
        int field;
        Op op;
        Value value;
        QVector<Condition> conditions;
    };

private:
    Rule(const CatalogueTable& table, const QString& text, QVector<Step> steps)
        : m_table(&table), m_text(text), m_steps(std::move(steps))
    {
    }

    const CatalogueTable* m_table;
    QString m_text;
    QVector<Step> m_steps;
};
