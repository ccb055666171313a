/*
 * Checks an image against what the catalogue knows of a release. FileCheck::of records the length,
 * the PlayStation signature and any SNES header, then runs one TableCheck per catalogue table.
 * Each TableCheck finds every record, reports pointers that stray, lists without an end marker and
 * fields that fit no label, and tallies the result into that table's Fit before the totals are
 * summed. The text methods then turn the finished check into sentences. plainlyOther works apart
 * from all this, from the signature and the header alone.
 */
#include "files/filecheck.h"
#include "core/hex.h"


#include <QCoreApplication>
#include <QLocale>

namespace {

// The words of this file, in their own context.
struct Words
{
    // Gives tr() the FileCheck context, so these words are translated under that context and not
    // under the helper's own name.
    Q_DECLARE_TR_FUNCTIONS(FileCheck)
};

// Rounds half up, then keeps the ends honest: 99.6 gives 100 and is shown as 99, 0.3 gives 0 and
// is shown as 1, 49.5 gives 50.
QString percent(double value)
{
    // Never "100%" for a fit that is not whole, never "0%" for one that is not nothing.
    int shown = int(value + 0.5);
    if (shown == 100 && value < 100.0)
        shown = 99;
    if (shown == 0 && value > 0.0)
        shown = 1;
    return QStringLiteral("%1%").arg(shown);
}

bool hasPsxSignature(const QByteArray& image)
{
    return image.startsWith("PS-X EXE");
}

} // namespace

std::optional<Release> FileCheck::plainlyOther(const QByteArray& image, Release chosen)
{
    // The signature is tested first and takes precedence: a file with both a signature and an SNES
    // header is sent to PlayStation when SNES is chosen, and is never sent to SNES.
    if (chosen == Release::Snes && hasPsxSignature(image))
        return Release::Psx;
    if (chosen == Release::Psx && !hasPsxSignature(image) && SnesHeader::find(image))
        return Release::Snes;
    return std::nullopt;
}

QString FileCheck::plainlyOtherReason(Release other, const QString& name)
{
    return other == Release::Psx
               ? Words::tr("\"%1\" looks like a PlayStation executable: it starts with the \"PS-X EXE\" signature.").arg(name)
               : Words::tr("\"%1\" looks like an SNES image: it holds a valid SNES header, and no PlayStation signature.").arg(name);
}

namespace {

// What a file check finds in one table.
class TableCheck
{
public:
    // m_fit is a reference into check.tables, so that vector must already be sized (of() resizes
    // it first) and must not grow while the check runs.
    TableCheck(FileCheck& check, const QByteArray& image, int index)
        : m_check(check), m_image(image), m_index(index), m_table(*catalogue(check.release).at(index)),
          m_fit(check.tables[index])
    {
        // Fields that take every value (a number from 0 to 255) tell nothing.
        for (const CatalogueField& field : m_table.fields())
            m_telling.append(!field.codec->fitsEveryValue());
    }

    void run()
    {
        for (int r = 0; r < m_table.recordCount(); ++r) {
            const RecordPlace place = m_table.locate(m_image, r);
            // Stray pointers are tested before the record's place, so such a record is counted
            // neither as beyond the file nor among the fields.
            if (strayPointer(r, place))
                continue;
            if (!place.found()) {
                // The record lies beyond the end of the file: counted apart.
                ++m_fit.beyond;
                continue;
            }
            unendedList(r, place);
            fields(r, place);
        }
    }

private:
    void find(FileCheck::Finding::Kind kind, int record, int field, const QString& text)
    {
        m_check.findings.append({kind, m_index, record, field, text});
    }

    // A pointer of a table of lists that leads out of the lists, out of the file or into a
    // pointer table: said once, for the list it starts.
    bool strayPointer(int record, const RecordPlace& place)
    {
        const ListShape* lists = m_table.lists();
        // A table without lists, or a record with no list region, is never stray.
        const std::optional<ListRegion> region = lists ? regionOf(m_image, lists->pointers, record) : std::nullopt;
        if (!region)
            return false;
        const ByteRange area = lists->area();
        if (place.status == RecordPlace::Status::InPointerTable) {
            find(FileCheck::Finding::WildPointer, record, -1,
                 Words::tr("its pointer leads to %1, inside a pointer table").arg(hex(region->start)));
            return true;
        }
        // Only the region's start is tested: at or past the lists' end, or past the image's end,
        // is reported.
        if (region->start >= area.end() || region->start >= m_image.size()) {
            find(FileCheck::Finding::WildPointer, record, -1,
                 Words::tr("its pointer leads to %1, outside the lists (%2 to %3)")
                     .arg(hex(region->start), hex(area.offset), hex(area.end() - 1)));
            return true;
        }
        return false;
    }

    // A list whose slots hold no end marker.
    void unendedList(int record, const RecordPlace& place)
    {
        const ListShape* lists = m_table.lists();
        if (!lists)
            return;
        int shown = 0;
        // shown counts the slots looked at; the loop stops at slotCount or at the first slot the
        // place lacks. For example, 8 present slots with no end marker give "in its first 8
        // slots".
        for (int k = 0; k < lists->slotCount && place.has(k); ++k, ++shown)
            if (m_table.read(m_image, place, k) == QByteArray(1, char(lists->end)))
                return;
        // The end marker is shown through the first field's codec, as the user would see it in the
        // table.
        const QString end = m_table.fields().at(0).codec->text(QByteArray(1, char(lists->end)));
        find(FileCheck::Finding::NoEnd, record, -1, Words::tr("no \"%1\" in its first %2 slots").arg(end).arg(shown));
    }

    void fields(int record, const RecordPlace& place)
    {
        for (int f = 0; f < m_table.fields().size(); ++f) {
            // A field the place lacks, or one that takes every value, is neither counted nor
            // reported.
            if (!place.has(f) || !m_telling.at(f))
                continue;
            const QByteArray bytes = m_table.read(m_image, place, f);
            ++m_fit.fields;
            if (m_table.fields().at(f).codec->fits(bytes))
                ++m_fit.fitting;
            else
                find(FileCheck::Finding::NoLabel, record, f, noLabelText(bytes));
        }
    }

    FileCheck& m_check;
    const QByteArray& m_image;
    int m_index;
    const CatalogueTable& m_table;
    FileCheck::Fit& m_fit;
    QVector<bool> m_telling;
};

} // namespace

// needed is the greatest table end. Each table's tally is added to the totals right after that
// table's run.
FileCheck FileCheck::of(const QByteArray& image, Release release)
{
    FileCheck check;
    check.release = release;
    check.length = image.size();
    check.psxSignature = hasPsxSignature(image);
    check.snesHeader = SnesHeader::find(image);
    const QVector<const CatalogueTable*>& tables = catalogue(release);
    check.tables.resize(tables.size());
    for (int t = 0; t < tables.size(); ++t) {
        check.needed = qMax(check.needed, tables.at(t)->end());
        TableCheck(check, image, t).run();
        const Fit& fit = check.tables.at(t);
        check.total.fields += fit.fields;
        check.total.fitting += fit.fitting;
        check.total.beyond += fit.beyond;
    }
    return check;
}

QString FileCheck::fitOf(const Fit& fit)
{
    // A table with no counted fields says so, rather than showing a percentage of zero.
    QString text = fit.fields == 0               ? Words::tr("no values in the file")
                   : fit.fitting == fit.fields ? Words::tr("all %1 values fit (100%)").arg(fit.fields)
                                               : Words::tr("%1 of %2 values fit (%3)").arg(fit.fitting).arg(fit.fields).arg(percent(fit.percent()));
    if (fit.beyond > 0)
        text += Words::tr("; %n records lie beyond the end of the file", nullptr, fit.beyond);
    return text;
}

QString FileCheck::fitText() const
{
    if (total.fields == 0)
        return Words::tr("No value could be checked: the tables lie beyond the end of the file");
    if (total.fitting == total.fields)
        return Words::tr("All values fit the %1 tables (100%)").arg(releaseName(release));
    // fits() needs at least MostFit percent: 95 of 100 reads "Most values fit", and 80 of 100
    // reads "Few values fit".
    if (fits())
        return Words::tr("Most values fit the %1 tables (%2)").arg(releaseName(release), percent(total.percent()));
    return Words::tr("Few values fit: this may not be a file of this release (%1)").arg(percent(total.percent()));
}

QString FileCheck::summary() const
{
    const QLocale locale(QLocale::English);
    // The count as people read it, "1,179,648 bytes", in whichever language.
    const QString size = Words::tr("%1 bytes", "a file's size", int(qMin<qint64>(length, INT_MAX))).arg(locale.toString(length));
    QString kind;
    if (release == Release::Psx) {
        if (psxSignature)
            kind = Words::tr("A PlayStation executable of %1").arg(size);
        else if (snesHeader)
            kind = Words::tr("Not a PlayStation executable but an SNES image, %1").arg(size);
        else
            kind = Words::tr("No PlayStation executable: it lacks the \"PS-X EXE\" signature; %1").arg(size);
    } else {
        if (snesHeader)
            kind = Words::tr("An SNES image with a valid %1 header%2, %3")
                       .arg(snesHeader->mapping == SnesHeader::Mapping::LoRom ? QStringLiteral("LoROM") : QStringLiteral("HiROM"),
                            snesHeader->copier > 0 ? Words::tr(" after a 512-byte copier header, which shifts every table")
                                                   : QString(),
                            size);
        else if (psxSignature)
            kind = Words::tr("Not an SNES image but a PlayStation executable, %1").arg(size);
        else
            kind = Words::tr("An SNES image without a valid internal header, %1").arg(size);
    }
    // A file exactly as long as needed counts as long enough.
    kind += length >= needed ? Words::tr(" (the tables need %1).").arg(locale.toString(needed))
                             : Words::tr(", shorter than the %1 the tables need.").arg(locale.toString(needed));
    return kind + QLatin1Char(' ') + fitText() + QLatin1Char('.');
}

QString FileCheck::line(const Finding& finding) const
{
    const CatalogueTable& table = *catalogue(release).at(finding.table);
    // A field of -1 marks a finding about the whole record, which gets an empty field name.
    const QString field = finding.field < 0 ? QString() : table.fields().at(finding.field).name;
    return fieldPath(table.name(), table.recordName(finding.record), field, finding.text);
}
