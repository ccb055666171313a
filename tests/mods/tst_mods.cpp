// Mods: the TOML file written and read, mods applied field by field to either release,
// merged, with every conflict and every refusal; the File menu's commands.
#include "app/mainwindow.h"
#include "core/catalogueindex.h"
#include "core/fieldwriter.h"
#include "files/example.h"
#include "files/patch.h"
#include "gamefacts.h"
#include "history/differences.h"
#include "mods/modfile.h"
#include "mods/modmerge.h"
#include "mods/modreader.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTreeView>
#include <QtEndian>

using namespace TestSupport;

namespace {

// Tundra's neutral encounters on the PlayStation, from the game's facts.
constexpr qint64 kTundra = 0x11DF88 + 12 * 14;
// Slot 2 of Tundra: its class and level.
constexpr qint64 kClass2 = kTundra + 5;
constexpr qint64 kLevel2 = kTundra + 4;

// A PlayStation file of zeros but Tundra's second slot: a level 12 Paladin.
QByteArray tundra()
{
    return fixture(0x11E300, {{kLevel2, 12}, {kClass2, 0x03}});
}

QByteArray applied(QByteArray image, const Edit& edit)
{
    for (const Edit::Run& run : edit.runs())
        image.replace(run.offset, run.after.size(), run.after);
    return image;
}

Mod parsed(const QByteArray& text, const QString& name = QStringLiteral("mod.toml"))
{
    Mod mod;
    QVector<ModFile::Problem> problems;
    if (!ModFile::read(text, name, &mod, &problems))
        qWarning("%s", qPrintable(problems.value(0).text()));
    return mod;
}

// The edit of a settled merge, which must set no byte two ways.
Edit editOf(ModMerge& merge)
{
    QVector<ModFile::Problem> problems;
    const Edit edit = merge.edit(&problems);
    if (!problems.isEmpty())
        qWarning("%s", qPrintable(problems.first().text()));
    return edit;
}

QByteArray header(const char* release = "PlayStation")
{
    return QByteArray("[quarvel]\nformat = 1\nrelease = \"") + release + "\"\n";
}

// The problems of applying mod texts to an image.
QStringList problemsOf(const QByteArray& image, const QVector<QByteArray>& texts)
{
    ModMerge merge(image, Release::Psx);
    QVector<ModFile::Problem> problems;
    for (int i = 0; i < texts.size(); ++i) {
        Mod mod;
        QVector<ModFile::Problem> found;
        if (ModFile::read(texts.at(i), QStringLiteral("mod%1.toml").arg(i + 1), &mod, &found))
            merge.add(mod, &found);
        problems += found;
    }
    QStringList lines;
    for (const ModFile::Problem& problem : problems)
        lines << problem.text();
    return lines;
}

// An edit in every table: the first field of the second record of each takes its next item.
QByteArray editEveryTable(Release release, const QByteArray& image)
{
    FieldWriter writer(image);
    for (const CatalogueTable* table : catalogue(release)) {
        const RecordPlace place = table->locate(image, 1);
        const FieldCodec& codec = *table->fields().at(0).codec;
        QByteArray bytes = writer.read(*table, place, 0);
        const int row = codec.rowFor(bytes);
        if (codec.isNumber())
            bytes[0] = char(bytes.at(0) + 1);
        else
            codec.encode((row + 1) % codec.rowCount(), bytes);
        writer.write(*table, place, 0, bytes);
    }
    writer.writeBytes(0x10, "\x7F\x01");
    return applied(image, writer.edit());
}

} // namespace

class TestMods : public QObject
{
    Q_OBJECT
private slots:
    void fileIsReadable();
    void roundTrip_data();
    void roundTrip();
    void portsToTheOtherRelease();
    void merging();
    void patchReadsAsTheModOfItsResult();
    void refusals_data();
    void refusals();
    void otherBytesInAnyCapitals();
    void otherBytesAsTheyAre();
    void snesModHoldsNoChecksum();
    void bytesTheModMayNotSet();
    void listMovedByItsPointer();
    void otherBytesWhereListsMoved();
    void handWritten();
    void menus();
};

void TestMods::fileIsReadable()
{
    QByteArray after = tundra();
    after[kClass2] = 0x05;
    after[kLevel2] = 14;
    after[GameFacts::ShopsPsx + 5 * 14 + 2] = 0x02;
    after[0x10] = 0x7F;
    after[0x11] = 0x01;
    Mod mod = Mod::between(Release::Psx, tundra(), after);
    mod.title = QStringLiteral("Harder Tundra");
    // Tables in the Tools menu's order, fields in their window's order, one a line.
    QCOMPARE(QString::fromUtf8(ModFile::write(mod)),
             QStringLiteral("[quarvel]\n"
                            "format = 1\n"
                            "release = \"PlayStation\"\n"
                            "title = \"Harder Tundra\"\n"
                            "\n"
                            "[\"Neutral Encounters\".Tundra]\n"
                            "\"Level of Unit 2\" = { was = 12, now = 14 }\n"
                            "\"Class of Unit 2\" = { was = \"03 - Paladin\", now = \"05 - Black Knight\" }\n"
                            "\n"
                            "[Shops.Tundra]\n"
                            "\"Item 3\" = { was = \"00 - Nothing\", now = \"02 - Durandal\" }\n"
                            "\n"
                            "[\"Other bytes\"]\n"
                            "\"0x10\" = { was = \"00 00\", now = \"7F 01\" }\n"));
    // A byte without a label is written as itself; a label with a backslash, escaped.
    const Mod lists = Mod::between(Release::Psx, fixture(0x11E300, {{kClass2, 0x90}}), fixture(0x11E300));
    QCOMPARE(lists.fields.value(0).was->text, QStringLiteral("0x90"));
    QVERIFY(ModFile::write(parsed(ModFile::write(lists))) == ModFile::write(lists));
    // A long run of other bytes, as a patch may hold, reads back whole.
    QByteArray run = fixture(0x11E300);
    run.replace(0x20, 65535, QByteArray(65535, '\x07'));
    QCOMPARE(parsed(ModFile::write(Mod::between(Release::Psx, fixture(0x11E300), run))).bytes.value(0).now, QByteArray(65535, '\x07'));
}

void TestMods::roundTrip_data()
{
    QTest::addColumn<bool>("snes");
    QTest::newRow("PlayStation") << false;
    QTest::newRow("SNES") << true;
}

void TestMods::roundTrip()
{
    // An edit in every table, exported and applied to the unchanged file: the same bytes.
    QFETCH(bool, snes);
    const Release release = snes ? Release::Snes : Release::Psx;
    const QByteArray original = Example::image(release);
    const QByteArray modified = editEveryTable(release, original);
    const Mod mod = parsed(ModFile::write(Mod::between(release, original, modified)));
    QCOMPARE(mod.fields.size(), catalogue(release).size());
    QCOMPARE(mod.bytes.size(), 1);
    Document document;
    document.open(original, release);
    ModMerge merge(original, release);
    QVector<ModFile::Problem> problems;
    merge.add(mod, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).text()));
    merge.settle();
    QVERIFY(merge.conflicts().isEmpty());
    document.commit(editOf(merge), QStringLiteral("Apply"));
    // The SNES example's checksum followed the fields, as it follows every edit.
    for (const qint64 at : differences(document.image().bytes(), modified))
        QVERIFY(snes && at >= 0x7FC0 + 0x1C && at < 0x7FC0 + 0x20);
    QCOMPARE(merge.changedFields(), catalogue(release).size());
    QCOMPARE(merge.changedTables(), catalogue(release).size());
    // Applied again, it changes nothing.
    ModMerge again(document.image().bytes(), release);
    again.add(mod, &problems);
    again.settle();
    QVERIFY(editOf(again).isEmpty());
}

void TestMods::portsToTheOtherRelease()
{
    // A mod made on a PlayStation file, with a change in every table, applied to an SNES
    // file holding what the PlayStation one held: the same fields take the same values, and
    // a diff names exactly those fields. Its other bytes stay behind.
    const QByteArray psx = Example::image(Release::Psx);
    const Mod mod = parsed(ModFile::write(Mod::between(Release::Psx, psx, editEveryTable(Release::Psx, psx))));
    QByteArray snes = Example::image(Release::Snes);
    {
        FieldWriter writer(snes);
        for (const Mod::Field& field : mod.fields) {
            const CatalogueTable& table = *catalogueTable(Release::Snes, field.table);
            int record = 0;
            while (table.recordId(record) != field.record)
                ++record;
            const RecordPlace place = table.locate(snes, record);
            const int index = table.fieldNamed(field.field);
            const QByteArray current = writer.read(table, place, index);
            writer.write(table, place, index, *table.fields().at(index).codec->parseLoosely(field.was->text, current));
        }
        Document base; // the header's checksum kept true, as the editor keeps it
        base.open(snes, Release::Snes);
        base.commit(writer.edit(), QStringLiteral("As the PlayStation file"));
        snes = base.image().bytes();
    }
    ModMerge merge(snes, Release::Snes);
    QVector<ModFile::Problem> problems;
    merge.add(mod, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).text()));
    QCOMPARE(merge.foreignBytes(), 2);
    merge.settle();
    QVERIFY(merge.conflicts().isEmpty());
    Document document;
    document.open(snes, Release::Snes);
    document.commit(editOf(merge), QStringLiteral("Apply"));
    const QByteArray result = document.image().bytes();
    const CatalogueIndex index(Release::Snes, result);
    QStringList lines = Differences::between(index, snes, result).lines(index, snes, result);
    // The header's checksum followed the fields, as it follows every edit: diff names it too.
    const qsizetype checksum = lines.indexOf(QRegularExpression(QStringLiteral("SNES Header — Checksum: .*")));
    QVERIFY(checksum >= 0);
    lines.removeAt(checksum);
    QStringList expected;
    for (const Mod::Field& field : mod.fields)
        expected << fieldPath(field.table, field.record, field.field, QStringLiteral("%1 → %2").arg(field.was->text, field.now.text));
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
}

void TestMods::merging()
{
    const QByteArray image = tundra();
    const QByteArray tundraHeader = "[\"Neutral Encounters\".Tundra]\n";
    const QByteArray blackKnight = header() + tundraHeader + "\"Class of Unit 2\" = { was = \"03 - Paladin\", now = \"05 - Black Knight\" }\n";
    const QByteArray level = header() + tundraHeader + "\"Level of Unit 2\" = { was = 12, now = 14 }\n";
    const QByteArray knight = header() + tundraHeader + "\"Class of Unit 2\" = { was = \"03 - Paladin\", now = \"02 - Knight\" }\n";
    const QByteArray madeElsewhere = header() + tundraHeader + "\"Class of Unit 2\" = { was = \"06 - Samurai\", now = \"02 - Knight\" }\n";
    const auto merged = [&](const QVector<QByteArray>& texts, int* conflicts, int choice = -2) {
        ModMerge merge(image, Release::Psx);
        QVector<ModFile::Problem> problems;
        for (int i = 0; i < texts.size(); ++i)
            merge.add(parsed(texts.at(i), QStringLiteral("mod%1.toml").arg(i + 1)), &problems);
        merge.settle();
        *conflicts = int(merge.conflicts().size());
        if (choice != -2 && !merge.conflicts().isEmpty())
            merge.conflicts()[0].choice = choice;
        return applied(image, editOf(merge));
    };
    int conflicts = 0;
    // Different fields of one record: together, no conflict; the union of their fields.
    QByteArray result = merged({blackKnight, level}, &conflicts);
    QCOMPARE(conflicts, 0);
    QCOMPARE(differences(image, result), (QVector<qint64>{kLevel2, kClass2}));
    QCOMPARE(result.at(kClass2), '\x05');
    QCOMPARE(result.at(kLevel2), char(14));
    // The same value twice: no conflict.
    result = merged({blackKnight, blackKnight}, &conflicts);
    QCOMPARE(conflicts, 0);
    QCOMPARE(result.at(kClass2), '\x05');
    // Different values: one conflict, resolved as chosen; the last mod's by default.
    QCOMPARE(merged({blackKnight, knight}, &conflicts).at(kClass2), '\x02');
    QCOMPARE(conflicts, 1);
    QCOMPARE(merged({blackKnight, knight}, &conflicts, 0).at(kClass2), '\x05');
    QCOMPARE(merged({blackKnight, knight}, &conflicts, -1), image);
    // A mod made against another value than the file's: one conflict.
    QCOMPARE(merged({madeElsewhere}, &conflicts, -1), image);
    QCOMPARE(conflicts, 1);
    // Already applied: nothing to do, no conflict.
    QByteArray done = image;
    done[kClass2] = 0x05;
    ModMerge merge(done, Release::Psx);
    QVector<ModFile::Problem> problems;
    merge.add(parsed(blackKnight), &problems);
    merge.settle();
    QVERIFY(merge.conflicts().isEmpty());
    QVERIFY(editOf(merge).isEmpty());
}

void TestMods::patchReadsAsTheModOfItsResult()
{
    const QByteArray original = Example::image(Release::Psx);
    const QByteArray modified = editEveryTable(Release::Psx, original);
    QTemporaryDir dir;
    QByteArray ips;
    QString error;
    QVERIFY(Patch::createIps(original, modified, &ips, &error));
    for (const QByteArray& patch : {Patch::createBps(original, modified), ips}) {
        const QString path = writeFile(dir, QStringLiteral("mod.patch"), patch);
        Mod mod;
        QVector<ModFile::Problem> problems;
        QVERIFY(ModReader::read(path, original, Release::Psx, &mod, &problems));
        Mod expected = Mod::between(Release::Psx, original, modified);
        expected.path = path;
        QCOMPARE(ModFile::write(mod), ModFile::write(expected));
    }
}

void TestMods::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");
    const QByteArray tundraHeader = "[\"Neutral Encounters\".Tundra]\n";
    QTest::newRow("no TOML") << QByteArray("[quarvel\nformat = 1\n") << "mod1.toml:1:";
    QTest::newRow("a later format") << QByteArray("[quarvel]\nformat = 3\nrelease = \"SNES\"\n")
                                    << "mod1.toml:2:10: format 3 is newer than this Quarvel reads (2)";
    QTest::newRow("no release") << QByteArray("[quarvel]\nformat = 1\n") << "says no release";
    QTest::newRow("unknown table") << header() + "[\"Neutral Encounter\".Tundra]\n\"Level of Unit 2\" = 14\n"
                                   << "mod1.toml:4:2: no table named \"Neutral Encounter\"";
    QTest::newRow("unknown record") << header() + "[\"Neutral Encounters\".Tundraa]\n\"Level of Unit 2\" = 14\n"
                                    << "mod1.toml:4:23: no record named \"Tundraa\" in Neutral Encounters; did you mean \"Tundra\"?";
    QTest::newRow("a field set twice") << header() + tundraHeader + "\"Level of Unit 2\" = 14\n\"level of unit 2\" = 13\n"
                                       << "mod1.toml:6:1: Neutral Encounters — Tundra — Level of Unit 2 is set twice in this mod: here and on line 5";
    QTest::newRow("other bytes inside a field")
        << header() + "[\"Other bytes\"]\n\"0x" + QByteArray::number(kLevel2, 16) + "\" = \"0E\"\n"
        << "is Neutral Encounters — Tundra — Level of Unit 2, not one of the other bytes";
    QTest::newRow("other bytes set twice") << header() + "[\"Other bytes\"]\n\"0x10\" = \"02 05\"\n\"0x0000011\" = \"03\"\n"
                                           << "the byte at 0x11 is set twice in this mod";
    QTest::newRow("a key of thousands of parts") << header() + "a" + QByteArray(".a").repeated(100000) + " = 1\n"
                                                 << "mod1.toml:4:32: a key of more than 16 parts";
    QTest::newRow("a table of thousands of parts") << header() + "[a" + QByteArray(".a").repeated(100000) + "]\n"
                                                   << "mod1.toml:4:33: a key of more than 16 parts";
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") + QByteArray("[\0q\0]\0", 6) << "mod1.toml: the mod is saved as UTF-16; save it as UTF-8";
    QTest::newRow("bytes not in hexadecimal") << header() + "[\"Other bytes\"]\n\"0x10\" = \"7F 1\"\n"
                                              << "mod1.toml:5:10: 0x10 is bytes in hexadecimal in quotes";
    QTest::newRow("unknown field") << header() + tundraHeader + "\"Levl of Unit 2\" = 14\n"
                                   << "mod1.toml:5:1: no field named \"Levl of Unit 2\" in Neutral Encounters";
    QTest::newRow("no label") << header() + tundraHeader + "\"Class of Unit 2\" = \"Black Knight\"\n"
                              << "did you mean \"05 - Black Knight\"?";
    QTest::newRow("out of range") << header() + tundraHeader + "\"Level of Unit 2\" = 0\n"
                                  << "0 is not a number from 1 to 255";
    QTest::newRow("a number in quotes") << header() + tundraHeader + "\"Level of Unit 2\" = \"14\"\n"
                                        << "\"14\" is a number: write it without quotes";
    QTest::newRow("a number for a label") << header() + tundraHeader + "\"Class of Unit 2\" = 5\n"
                                          << "5 is no label: write the label in quotes";
    QTest::newRow("a wrong kind of value") << header() + tundraHeader + "\"Class of Unit 2\" = 1.5\n"
                                           << "mod1.toml:5:21: Class of Unit 2 is a label in quotes or a whole number";
    QTest::newRow("a key given twice") << header() + tundraHeader + "\"Level of Unit 2\" = 14\n\"Level of Unit 2\" = 13\n"
                                       << "mod1.toml:6:21: \"Level of Unit 2\" is given twice, on lines 5 and 6";
    QTest::newRow("a key given twice between braces") << header() + tundraHeader + "\"Level of Unit 2\" = { was = 2, now = 5, now = 6 }\n"
                                                      << "mod1.toml:5:47: now is given twice between { and }";
    QTest::newRow("a mistyped key of other bytes") << header() + "[\"Other bytes\"]\n\"0x10\" = { now = \"7F\", wsa = \"55\" }\n"
                                                   << "mod1.toml:5:24: 0x10 is set to bytes, or to { was = ..., now = ... }; wsa is neither";
    QTest::newRow("an offset with a line break") << header() + "[\"Other bytes\"]\n\"0x05\\n\" = \"01\"\n"
                                                 << "mod1.toml:5:1: \"0x05\\n\" is no offset: an offset of other bytes is written in hexadecimal";
    QTest::newRow("a value with a line break") << header() + tundraHeader + "\"Class of Unit 2\" = \"0x05\\n\"\n"
                                               << "is no label of its list";
    QTest::newRow("a format that is no whole number") << QByteArray("[quarvel]\nformat = 1.0\nrelease = \"SNES\"\n")
                                                      << "mod1.toml:2:10: format is written as a whole number, without a decimal point";
    QTest::newRow("a record beyond the file") << header() + "[\"Starting Units\".\"Special Characters, Galf\"]\n\"Leader Level\" = 5\n"
                                              << "Special Characters, Galf of Starting Unit Formations lies beyond the end of the file"; // read by its old name
}

void TestMods::refusals()
{
    // Each refused with its file, line and column; nothing applies.
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    // The file ends inside the record of the last special character.
    const QByteArray image = fixture(GameFacts::UnitListsPsx[2] + 8 * 17 + 3, {{kLevel2, 12}, {kClass2, 3}});
    const QStringList problems = problemsOf(image, {text});
    QVERIFY2(problems.size() == 1 && problems.first().contains(problem), qPrintable(problems.join('\n')));
    // Among good mods, one bad one is named with its own file.
    const QByteArray good = header() + "[\"Neutral Encounters\".Tundra]\n\"Level of Unit 2\" = 14\n";
    const QStringList among = problemsOf(image, {good, text});
    QVERIFY2(among.size() == 1 && among.first().startsWith(QStringLiteral("mod2.toml")), qPrintable(among.join('\n')));
}

void TestMods::otherBytesInAnyCapitals()
{
    // The section of other bytes is named in any capitals, as tables are; its check holds.
    const QByteArray image = fixture(0x11E300, {{0x10, 0x00}});
    const QByteArray text = header() + "[\"OTHER BYTES\"]\n\"0x10\" = { was = \"00\", now = \"7F\" }\n";
    QVERIFY2(problemsOf(image, {text}).isEmpty(), qPrintable(problemsOf(image, {text}).join('\n')));
    Mod mod;
    QVector<ModFile::Problem> problems;
    QVERIFY(ModFile::read(text, QStringLiteral("mod.toml"), &mod, &problems));
    QCOMPARE(mod.bytes.size(), 1);
    QCOMPARE(mod.bytes.first().was, std::optional<QByteArray>(QByteArray(1, '\0')));
}

void TestMods::otherBytesAsTheyAre()
{
    // Other bytes changed at X and X+2 are two runs; applied, X+1 stays as the file has it.
    const QByteArray before = tundra();
    QByteArray after = before;
    after[0x10] = 0x11;
    after[0x12] = 0x22;
    const Mod mod = Mod::between(Release::Psx, before, after);
    QCOMPARE(mod.bytes.size(), 2);
    QCOMPARE(mod.bytes.at(0).offset, 0x10);
    QCOMPARE(mod.bytes.at(1).offset, 0x12);
    QByteArray other = before;
    other[0x11] = 0x5A;
    ModMerge merge(other, Release::Psx);
    QVector<ModFile::Problem> problems;
    merge.add(parsed(ModFile::write(mod)), &problems);
    QVERIFY(problems.isEmpty());
    merge.settle();
    QVERIFY(merge.conflicts().isEmpty());
    const QByteArray result = applied(other, editOf(merge));
    QCOMPARE(result.at(0x10), '\x11');
    QCOMPARE(result.at(0x11), '\x5A');
    QCOMPARE(result.at(0x12), '\x22');
    // A byte a mod was made over as 00 that the file holds as 07: a conflict.
    ModMerge conflicting(fixture(0x11E300, {{0x10, 0x07}}), Release::Psx);
    conflicting.add(parsed(header() + "[\"Other bytes\"]\n\"0x10\" = { was = \"00\", now = \"05\" }\n"), &problems);
    QVERIFY(problems.isEmpty());
    conflicting.settle();
    QCOMPARE(conflicting.conflicts().size(), 1);
    QCOMPARE(conflicting.conflicts().first().file, QStringLiteral("07"));
    // A run that begins inside the file and ends past it: refused.
    const QStringList past = problemsOf(fixture(0x11E300), {header() + "[\"Other bytes\"]\n\"0x11E2FF\" = \"01 02\"\n"});
    QVERIFY2(past.size() == 1 && past.first().contains(QStringLiteral("beyond the end of the file")), qPrintable(past.join('\n')));
}

void TestMods::snesModHoldsNoChecksum()
{
    // A mod made on an SNES image with a valid header holds no other bytes for the checksum
    // that followed its fields, and applies to the original, its checksum following again.
    const QByteArray original = Example::image(Release::Snes);
    Document document;
    document.open(original, Release::Snes);
    Edit::Builder edit;
    const qint64 level = GameFacts::NeutralsSnes[0] + GameFacts::NeutralsSnes[1] * 14 + 4;
    edit.set(level, original.at(level), char(33));
    document.commit(edit.build(), QStringLiteral("Level"));
    const QByteArray modified = document.image().bytes();
    QVERIFY(differences(original, modified).size() > 1); // the level and the checksum
    const Mod mod = Mod::between(Release::Snes, original, modified);
    QCOMPARE(mod.fields.size(), 1);
    QVERIFY(mod.bytes.isEmpty());
    QVERIFY(!ModFile::write(mod).contains("Other bytes"));
    Document target;
    target.open(original, Release::Snes);
    ModMerge merge(original, Release::Snes);
    QVector<ModFile::Problem> problems;
    merge.add(parsed(ModFile::write(mod)), &problems);
    merge.settle();
    target.commit(editOf(merge), QStringLiteral("Mod"));
    QCOMPARE(target.image().bytes(), modified);
}

void TestMods::bytesTheModMayNotSet()
{
    // Two records whose lists share their bytes (the pointer of the third promotion list
    // copied from the second's): mods that agree on them apply; mods, or one mod, that set
    // them two ways are refused, naming both records.
    QByteArray image = Example::image(Release::Psx);
    const GameFacts::Pointers p = GameFacts::PromotionPointersPsx;
    image.replace(p.table + 2 * p.width, p.width, image.mid(p.table + 1 * p.width, p.width));
    const CatalogueTable& table = *catalogueTable(Release::Psx, QStringLiteral("Promotions"));
    const CatalogueField& field = table.fields().at(0);
    const auto setting = [&](int record, int row) {
        return "[Promotions.\"" + table.recordName(record).toUtf8() + "\"]\n\"" + field.name.toUtf8() + "\" = \""
               + field.codec->label(row).toUtf8() + "\"\n";
    };
    const auto apply = [&](const QVector<QByteArray>& texts, QStringList* problems) {
        ModMerge merge(image, Release::Psx);
        QVector<ModFile::Problem> found;
        for (int i = 0; i < texts.size(); ++i)
            merge.add(parsed(header() + texts.at(i), QStringLiteral("mod%1.toml").arg(i + 1)), &found);
        merge.settle();
        const Edit edit = merge.edit(&found);
        for (const ModFile::Problem& problem : found)
            *problems << problem.text();
        return applied(image, edit);
    };
    const qint64 shared = table.locate(image, 1).offsets(field).value(0, -1);
    QVERIFY(shared > 0 && shared == table.locate(image, 2).offsets(field).value(0));
    QStringList problems;
    QByteArray seven(1, '\0');
    field.codec->encode(7, seven);
    QCOMPARE(apply({setting(1, 7), setting(2, 7)}, &problems).at(shared), seven.at(0));
    QVERIFY(problems.isEmpty());
    for (const QVector<QByteArray>& texts : {QVector<QByteArray>{setting(1, 7), setting(2, 9)}, {setting(1, 7) + setting(2, 9)}}) {
        problems.clear();
        QCOMPARE(apply(texts, &problems), image);
        const QString both = fieldPath(table.name(), table.recordName(1)) + " and " + fieldPath(table.name(), table.recordName(2));
        QVERIFY2(problems.size() == 1 && problems.first().contains(both + QStringLiteral(" share the byte at 0x")),
                 qPrintable(problems.join('\n')));
    }
    // An SNES mod never sets the header's checksum, which follows the fields.
    const QByteArray snes = Example::image(Release::Snes);
    ModMerge merge(snes, Release::Snes);
    QVector<ModFile::Problem> found;
    merge.add(parsed(header("SNES") + "[\"Other bytes\"]\n\"0x7FDC\" = \"00 00 FF FF\"\n"), &found);
    QVERIFY(found.size() == 1 && found.first().text().contains(QStringLiteral("mod.toml:5:1: the bytes at 0x7FDC reach the SNES header's checksum")));
}

void TestMods::listMovedByItsPointer()
{
    // A mod that lengthens a promotion list by moving its pointer back into the list before
    // it, and sets the slots it gained: applied to the file it was made from, it gives the
    // file it was made of. Another mod that looked the list up where it was is refused.
    const QByteArray original = Example::image(Release::Psx);
    const GameFacts::Pointers p = GameFacts::PromotionPointersPsx;
    const CatalogueTable& table = *catalogueTable(Release::Psx, QStringLiteral("Promotions"));
    QByteArray moved = original;
    const auto entryOf = [](const GameFacts::Pointers& pointers) { return pointers.table + 2 * pointers.width; };
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(original.constData() + entryOf(p)) - 2, moved.data() + entryOf(p));
    const int before = int(table.locate(original, 2).fields.count());
    QVERIFY(table.locate(moved, 2).fields.count() > size_t(before));
    FieldWriter writer(moved);
    const RecordPlace place = table.locate(moved, 2);
    for (int field = 0; field < table.fields().size(); ++field) {
        if (!place.has(field))
            continue;
        QByteArray bytes = writer.read(table, place, field);
        table.fields().at(field).codec->encode(7, bytes);
        writer.write(table, place, field, bytes);
    }
    const QByteArray modified = applied(moved, writer.edit());
    const auto apply = [&](const QVector<Mod>& mods, QStringList* problems) {
        ModMerge merge(original, Release::Psx);
        QVector<ModFile::Problem> found;
        for (const Mod& mod : mods)
            merge.add(mod, &found);
        merge.settle();
        const Edit edit = merge.edit(&found);
        for (const ModFile::Problem& problem : found)
            *problems << problem.text();
        return applied(original, edit);
    };
    const Mod mod = parsed(ModFile::write(Mod::between(Release::Psx, original, modified)));
    QStringList problems;
    QCOMPARE(apply({mod}, &problems), modified);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    const Mod where = parsed(header() + "[Promotions.\"" + table.recordName(2).toUtf8() + "\"]\n\""
                             + table.fields().at(0).name.toUtf8() + "\" = \""
                             + table.fields().at(0).codec->label(9).toUtf8() + "\"\n", QStringLiteral("old.toml"));
    // A mod that keeps the pointer as it was, last and so winning the conflict over it: the
    // moved list's fields would land where it no longer lies.
    QByteArray entry;
    for (const char byte : original.mid(entryOf(p), p.width))
        entry += QByteArray::number(quint8(byte), 16).rightJustified(2, '0') + ' ';
    const Mod keep = parsed(header() + "[\"Other bytes\"]\n\"0x" + QByteArray::number(entryOf(p), 16) + "\" = \""
                                + entry.trimmed() + "\"\n", QStringLiteral("keep.toml"));
    for (const QVector<Mod>& mods : {QVector<Mod>{where, mod}, QVector<Mod>{mod, where}, QVector<Mod>{mod, keep}}) {
        problems.clear();
        apply(mods, &problems);
        QVERIFY(!problems.isEmpty());
        for (const QString& problem : problems)
            QVERIFY2(problem.contains(QStringLiteral("apply them one at a time")), qPrintable(problem));
    }
}

void TestMods::otherBytesWhereListsMoved()
{
    // Where a mod moves a list through its pointer, other bytes are told from fields as the
    // list now lies.
    const QByteArray original = Example::image(Release::Psx);
    const GameFacts::Pointers p = GameFacts::PromotionPointersPsx;
    const CatalogueTable& table = *catalogueTable(Release::Psx, QStringLiteral("Promotions"));
    // A list moved into bytes of no field, and another mod setting one of them as other
    // bytes: refused, for that byte is the list's first slot now.
    const CatalogueIndex index(Release::Psx, original);
    qint64 free = p.table + 101 * p.width;
    QVector<int> cells;
    for (index.cellsAt(free, cells); !cells.isEmpty(); index.cellsAt(++free, cells))
        cells.clear();
    QByteArray elsewhere = original;
    qToLittleEndian<quint32>(quint32(free - p.base), elsewhere.data() + p.table + 2 * p.width);
    FieldWriter there(elsewhere);
    const RecordPlace placed = table.locate(elsewhere, 2);
    QVERIFY(placed.has(0) && placed.offsets(table.fields().at(0)).value(0) == free);
    QByteArray slot = there.read(table, placed, 0);
    table.fields().at(0).codec->encode(7, slot);
    there.write(table, placed, 0, slot);
    elsewhere = applied(elsewhere, there.edit());
    const Mod away = parsed(ModFile::write(Mod::between(Release::Psx, original, elsewhere)));
    const Mod byte = parsed(header() + "[\"Other bytes\"]\n\"0x" + QByteArray::number(free, 16) + "\" = \"7F\"\n",
                            QStringLiteral("byte.toml"));
    ModMerge merge(original, Release::Psx);
    QVector<ModFile::Problem> found;
    merge.add(away, &found);
    merge.add(byte, &found);
    merge.settle();
    QVERIFY(merge.edit(&found).isEmpty());
    QStringList problems;
    for (const ModFile::Problem& problem : found)
        problems << problem.text();
    QVERIFY2(problems.size() == 1 && problems.first().contains(QStringLiteral("a mod sets it as one of the other bytes")),
             qPrintable(problems.join('\n')));
    // Lists of sixteen bytes, of which a list shows ten slots; the second list's pointer
    // moves on by one: the byte it leaves is the first list's seventeenth, a field no more.
    // Set as other bytes by the same mod, it is taken, as the mod was made of that file.
    QByteArray full = fixture(original.size(), {}, '\x02');
    for (int record = 0; record < p.entries; ++record)
        qToLittleEndian<quint32>(quint32(16 * record), full.data() + p.table + record * p.width);
    QByteArray leftBehind = full;
    qToLittleEndian<quint32>(17, leftBehind.data() + p.table + p.width);
    leftBehind[p.base + 16] = 0x57;
    const Mod left = parsed(ModFile::write(Mod::between(Release::Psx, full, leftBehind)));
    QCOMPARE(left.bytes.size(), 2); // the pointer, and the byte left behind
    ModMerge again(full, Release::Psx);
    found.clear();
    again.add(left, &found);
    again.settle();
    const Edit edit = again.edit(&found);
    QVERIFY2(found.isEmpty(), qPrintable(found.value(0).text()));
    QCOMPARE(applied(full, edit), leftBehind);
}

void TestMods::handWritten()
{
    // Comments, another order of keys and tables, plain values.
    const QByteArray text = "# A harder Tundra\n"
                            "[\"neutral encounters\".TUNDRA] # names in any capitals\n"
                            "\"Level of Unit 2\" = 14 # two levels up\n"
                            "\"Class of Unit 2\" = { now = \"05 - Black Knight\", was = \"03 - Paladin\" }\n"
                            "\n"
                            "[quarvel]\n"
                            "release = \"PlayStation\"\n"
                            "title = \"Harder Tundra\"\n"
                            "format = 1\n";
    const Mod mod = parsed(text);
    QCOMPARE(mod.title, QStringLiteral("Harder Tundra"));
    ModMerge merge(tundra(), Release::Psx);
    QVector<ModFile::Problem> problems;
    merge.add(mod, &problems);
    QVERIFY(problems.isEmpty());
    merge.settle();
    QCOMPARE(differences(tundra(), applied(tundra(), editOf(merge))), (QVector<qint64>{kLevel2, kClass2}));
}

void TestMods::menus()
{
    // Export Mod writes the changes; Apply Mods takes two mods that disagree, and the
    // conflict is settled in Mod Conflicts; one step, named after the mods.
    OpenFile session(false, tundra());
    Edit::Builder edit;
    edit.set(kClass2, char(0x03), char(0x05));
    session.document().commit(edit.build(), QStringLiteral("Edit"));
    const QString path = session.dir->filePath(QStringLiteral("harder.toml"));
    {
        // What the mod says of itself is asked first, then where it goes.
        ModalScript script;
        script.dialog([](QDialog* dialog) {
                  QCOMPARE(dialog->objectName(), QStringLiteral("dlgModProperties"));
                  dialog->findChild<QLineEdit*>(QStringLiteral("txtModAuthor"))->setText(QStringLiteral("M. Weaver"));
                  dialog->accept();
              })
            .file(path);
        action(session.main, "mnuFileExportMod")->trigger();
        QCOMPARE(script.seen().value(1).objectName, QStringLiteral("dlgMod"));
    }
    QVERIFY(readFile(path).contains("\nauthor = \"M. Weaver\"\n"));
    QVERIFY(readFile(path).contains("\"Class of Unit 2\" = { was = \"03 - Paladin\", now = \"05 - Black Knight\" }"));
    session.document().undo();
    const QString other = writeFile(*session.dir, QStringLiteral("other.toml"),
                                    header() + "title = \"Knights\"\n[\"Neutral Encounters\".Tundra]\n\"Class of Unit 2\" = \"02 - Knight\"\n"
                                               "\"Level of Unit 2\" = 20\n");
    QStringList columns;
    ModalScript script;
    script.files({path, other}).dialog([&](QDialog* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("dlgModConflicts"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Mod Conflicts"));
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("lstConflicts"));
        QAbstractItemModel* model = list->model();
        for (int column = 0; column < model->columnCount(); ++column)
            columns << model->headerData(column, Qt::Horizontal).toString();
        const QModelIndex table = model->index(0, 0);
        QCOMPARE(table.data().toString(), QStringLiteral("Neutral Encounters"));
        QCOMPARE(model->rowCount(table), 1);
        QCOMPARE(model->index(0, 2, table).data().toString(), QStringLiteral("03 - Paladin"));
        // The last mod's value wins until another is checked: the first mod's here.
        QCOMPARE(model->index(0, 4, table).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(model->setData(model->index(0, 3, table), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model->index(0, 4, table).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        dialog->accept();
    });
    action(session.main, "mnuFileApplyMod")->trigger();
    QVERIFY(script.finished());
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(columns, (QStringList{"Record", "Field", "File", "harder.toml", "Knights"}));
    QCOMPARE(differences(session.original, session.image().bytes()), (QVector<qint64>{kLevel2, kClass2}));
    QCOMPARE(session.image().byteAt(kClass2), 0x05);
    QCOMPARE(session.image().byteAt(kLevel2), 20);
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Apply 2 Mods"));
    QCOMPARE(session.main->statusBar()->currentMessage(), QStringLiteral("Applied 2 mods: 2 fields in 1 table changed"));
    // Cancelled in Mod Conflicts: nothing written.
    session.document().undo();
    ModalScript cancelled;
    cancelled.files({path, other}).dialog([](QDialog* dialog) { dialog->reject(); });
    action(session.main, "mnuFileApplyMod")->trigger();
    QCOMPARE(session.image().bytes(), session.original);
    // A mod with a mistake: nothing written, the message names the file, line and column.
    const QString bad = writeFile(*session.dir, QStringLiteral("bad.toml"), header() + "[Shops.Tundra]\n\"Item 9\" = \"02 - Durandal\"\n");
    ModalScript refused;
    refused.files({path, bad});
    action(session.main, "mnuFileApplyMod")->trigger();
    QCOMPARE(session.image().bytes(), session.original);
    QVERIFY2(session.messages.last().contains(QStringLiteral("bad.toml:5:1: no field named \"Item 9\" in Shops")),
             qPrintable(session.messages.last()));
    // Many mistakes: the first twenty in the message, every one behind Show Details.
    QByteArray many = header() + "[Shops.Tundra]\n";
    for (int item = 10; item < 35; ++item)
        many += "\"Item " + QByteArray::number(item) + "\" = \"02 - Durandal\"\n";
    ModalScript manyRefused;
    manyRefused.file(writeFile(*session.dir, QStringLiteral("many.toml"), many));
    action(session.main, "mnuFileApplyMod")->trigger();
    QVERIFY2(session.messages.last().contains(QStringLiteral("…and 5 more"))
                 && session.messages.last().contains(QStringLiteral("many.toml:29:1: no field named \"Item 34\"")),
             qPrintable(session.messages.last()));
    // Already applied: said, and nothing written.
    ModalScript once;
    once.file(path);
    action(session.main, "mnuFileApplyMod")->trigger();
    ModalScript twice;
    twice.file(path);
    action(session.main, "mnuFileApplyMod")->trigger();
    QCOMPARE(session.document().history().count(), 1);
    QVERIFY(session.messages.last().contains(QStringLiteral("applied already")));
    QCOMPARE(action(session.main, "mnuEditUndo")->text(), QStringLiteral("&Undo Apply Mod harder.toml"));
    session.document().undo();
    // A mod of the other release with bytes outside every field: asked, and Cancel writes
    // nothing; Apply Fields Only writes its fields alone.
    const QString snes = writeFile(*session.dir, QStringLiteral("snes.toml"),
                                   header("SNES") + "[\"Neutral Encounters\".Tundra]\n\"Level of Unit 2\" = 30\n"
                                                    "[\"Other bytes\"]\n\"0x10\" = \"7F\"\n");
    for (const QString& answer : {QStringLiteral("Cancel"), QStringLiteral("Apply Fields Only")}) {
        ModalScript foreign;
        foreign.file(snes).answer(answer);
        action(session.main, "mnuFileApplyMod")->trigger();
        QVERIFY(foreign.finished());
        QVERIFY2(foreign.seen().last().text.contains(QStringLiteral("1 byte outside every field cannot be carried over to the PlayStation release")),
                 qPrintable(foreign.seen().last().text));
    }
    QCOMPARE(differences(session.original, session.image().bytes()), QVector<qint64>{kLevel2});
    QCOMPARE(session.image().byteAt(kLevel2), 30);
    // With nothing changed, Export Mod says so and writes nothing.
    session.document().undo();
    QFile::remove(path);
    ModalScript nothing;
    action(session.main, "mnuFileExportMod")->trigger();
    QVERIFY(session.messages.last().contains(QStringLiteral("There are no changes to export.")));
    QVERIFY(!QFile::exists(path));
}

QUARVEL_TEST_MAIN(TestMods)
#include "tst_mods.moc"
