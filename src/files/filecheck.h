#pragma once

#include "core/catalogueindex.h"
#include "core/snesheader.h"

#include <QString>
#include <QVector>

#include <optional>

// Whether an image looks like a file of a release, and which of its values look wrong,
// from what the program already knows: the catalogue of every field and its labels.
struct FileCheck
{
    // The kind of file.
    Release release = Release::Psx;
    qint64 length = 0;
    qint64 needed = 0; // how long the release's tables need a file to be
    bool psxSignature = false; // "PS-X EXE" at offset 0
    std::optional<SnesHeader::Header> snesHeader;

    // How many fields of a table hold a value that has a label (or is a number in range);
    // records beyond the image are counted apart. Fields that take every value (a number
    // from 0 to 255) tell nothing and are not counted.
    struct Fit
    {
        int fields = 0;
        int fitting = 0;
        int beyond = 0; // records
        double percent() const { return fields == 0 ? 0.0 : 100.0 * fitting / fields; }
    };
    QVector<Fit> tables; // in catalogue order
    Fit total;

    struct Finding
    {
        enum Kind { NoLabel, WildPointer, NoEnd };
        Kind kind;
        int table;
        int record;
        int field; // -1 for a finding about the whole record (its pointer, its list)
        QString text;
    };
    QVector<Finding> findings;

    static FileCheck of(const QByteArray& image, Release release);
    // The percentage from which values "mostly fit" a release.
    static constexpr double MostFit = 90.0;

    bool fits() const { return total.fields > 0 && total.percent() >= MostFit; }
    // Whether the file is of the kind the release has: a PlayStation executable, or an SNES
    // image with a valid internal header; and long enough for the tables.
    bool rightKind() const { return (release == Release::Psx ? psxSignature : snesHeader.has_value()) && length >= needed; }
    // True when the file looks right and nothing looks wrong.
    bool clean() const { return rightKind() && fits() && findings.isEmpty(); }
    // The kind of file and the fit, in one or two sentences.
    QString summary() const;
    // "Most values fit the PlayStation tables (98%)" or "Few values fit: ...".
    QString fitText() const;
    // What a table's fit says: "150 of 150 values fit (100%)".
    static QString fitOf(const Fit& fit);
    // One line per finding: "Shops — Tundra — Item 3: 0xD0 (no label)".
    QString line(const Finding& finding) const;

    // The release a file plainly belongs to when it is not the one chosen: an SNES image
    // opened as PlayStation (no signature, but a valid SNES header), or a PlayStation
    // executable opened as SNES (its signature). Nothing otherwise.
    static std::optional<Release> plainlyOther(const QByteArray& image, Release chosen);
    // Why the file named `name` plainly belongs to `other`, for the question at open.
    static QString plainlyOtherReason(Release other, const QString& name);
};
