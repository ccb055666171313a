#include "files/filecheck.h"

#include "promotions/classliststable.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("FileCheck", text);
}

QString hex(qint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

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
    if (chosen == Release::Snes && hasPsxSignature(image))
        return Release::Psx;
    if (chosen == Release::Psx && !hasPsxSignature(image) && SnesHeader::find(image))
        return Release::Snes;
    return std::nullopt;
}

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
        const CatalogueTable& table = *tables.at(t);
        QVector<bool> telling;
        for (const CatalogueField& field : table.fields())
            telling.append(!field.codec->fitsEveryValue());
        check.needed = qMax(check.needed, table.end());
        Fit& fit = check.tables[t];
        const auto* lists = dynamic_cast<const ClassListTable*>(&table);
        for (int r = 0; r < table.recordCount(); ++r) {
            const RecordPlace place = table.locate(image, r);
            std::optional<ListRegion> region;
            if (lists) {
                region = regionOf(image, lists->pointers(), r);
                // A pointer of the table that leads out of the lists, out of the file or
                // into a pointer table: said once, for the list it starts.
                const ByteRange area = lists->listArea();
                if (region && place.status == RecordPlace::Status::InPointerTable) {
                    check.findings.append({Finding::WildPointer, t, r, -1,
                                           tr("its pointer leads to %1, inside a pointer table").arg(hex(region->start))});
                    continue;
                }
                if (region && (region->start >= area.end() || region->start >= image.size())) {
                    check.findings.append({Finding::WildPointer, t, r, -1,
                                           tr("its pointer leads to %1, outside the lists (%2 to %3)")
                                               .arg(hex(region->start), hex(area.offset), hex(area.end() - 1))});
                    continue;
                }
            }
            if (!place.found()) {
                // The record lies beyond the end of the file: counted apart.
                ++fit.beyond;
                continue;
            }
            if (lists) {
                bool ended = false;
                for (int k = 0; k < ListSlots && place.has(k); ++k)
                    ended = ended || table.read(image, place, k) == QByteArray(1, '\0');
                if (!ended)
                    check.findings.append({Finding::NoEnd, t, r, -1,
                                           tr("no \"00 - Nothing\\End Of List\" in its first %1 slots")
                                               .arg(slotsShown(*region))});
            }
            for (int f = 0; f < table.fields().size(); ++f) {
                if (!place.has(f))
                    continue;
                if (!telling.at(f))
                    continue;
                const QByteArray bytes = table.read(image, place, f);
                ++fit.fields;
                if (table.fields().at(f).codec->fits(bytes))
                    ++fit.fitting;
                else
                    check.findings.append({Finding::NoLabel, t, r, f, noLabelText(bytes)});
            }
        }
        check.total.fields += fit.fields;
        check.total.fitting += fit.fitting;
        check.total.beyond += fit.beyond;
    }
    return check;
}

QString FileCheck::fitOf(const Fit& fit)
{
    QString text = fit.fields == 0 ? tr("no values in the file")
                                   : tr("%1 of %2 values fit (%3)").arg(fit.fitting).arg(fit.fields).arg(percent(fit.percent()));
    if (fit.beyond > 0)
        text += fit.beyond == 1 ? tr("; 1 record lies beyond the end of the file")
                                : tr("; %1 records lie beyond the end of the file").arg(fit.beyond);
    return text;
}

QString FileCheck::fitText() const
{
    if (total.fields == 0)
        return tr("No value could be checked: the tables lie beyond the end of the file");
    if (fits())
        return tr("Most values fit the %1 tables (%2)").arg(releaseName(release), percent(total.percent()));
    return tr("Few values fit: this may not be a file of this release (%1)").arg(percent(total.percent()));
}

QString FileCheck::summary() const
{
    const QLocale locale(QLocale::English);
    QString kind;
    if (release == Release::Psx) {
        if (psxSignature)
            kind = tr("A PlayStation executable of %1 bytes").arg(locale.toString(length));
        else if (snesHeader)
            kind = tr("Not a PlayStation executable but an SNES image, %1 bytes").arg(locale.toString(length));
        else
            kind = tr("No PlayStation executable: it lacks the \"PS-X EXE\" signature; %1 bytes").arg(locale.toString(length));
    } else {
        if (snesHeader)
            kind = tr("An SNES image with a valid %1 header%2, %3 bytes")
                       .arg(snesHeader->mapping == SnesHeader::Mapping::LoRom ? QStringLiteral("LoROM") : QStringLiteral("HiROM"),
                            snesHeader->copier > 0 ? tr(" after a 512-byte copier header, which shifts every table")
                                                   : QString(),
                            locale.toString(length));
        else if (psxSignature)
            kind = tr("Not an SNES image but a PlayStation executable, %1 bytes").arg(locale.toString(length));
        else
            kind = tr("An SNES image without a valid internal header, %1 bytes").arg(locale.toString(length));
    }
    kind += length >= needed ? tr(" (the tables need %1).").arg(locale.toString(needed))
                             : tr(", shorter than the %1 the tables need.").arg(locale.toString(needed));
    return kind + QLatin1Char(' ') + fitText() + QLatin1Char('.');
}

QString FileCheck::line(const Finding& finding) const
{
    const CatalogueTable& table = *catalogue(release).at(finding.table);
    if (finding.field < 0)
        return QStringLiteral("%1 — %2: %3").arg(table.name(), table.recordName(finding.record), finding.text);
    return QStringLiteral("%1 — %2 — %3: %4")
        .arg(table.name(), table.recordName(finding.record), table.fields().at(finding.field).caption, finding.text);
}
