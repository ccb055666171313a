// A translated Quarvel writes the files a plain one writes, byte for byte, and reads them:
// mods, CSV files (their names too), what a rule changes and what diff prints carry ids,
// which no translation touches. The translated run is this program again, with a translator
// installed first that changes every text it is asked for.
#include "app/editors.h"
#include "app/mainwindow.h"
#include "ui/editorwindow.h"
#include "core/catalogue.h"
#include "core/catalogueindex.h"
#include "core/fieldwriter.h"
#include "files/example.h"
#include "history/differences.h"
#include "mods/modfile.h"
#include "mods/modmerge.h"
#include "rules/rule.h"
#include "tables/csv.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

using namespace TestSupport;

namespace {

// Changes every text it is asked for: "Shops" reads "‹Shops›", its placeholders kept.
class PseudoTranslator : public QTranslator
{
public:
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QStringLiteral("‹%1›").arg(QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};

QByteArray applied(QByteArray image, const Edit& edit)
{
    for (const Edit::Run& run : edit.runs())
        image.replace(run.offset, run.after.size(), run.after);
    return image;
}

// The example with a change in every table (the first field of each table's second record
// takes its next item) and two bytes outside every field.
QByteArray edited(const QByteArray& image)
{
    FieldWriter writer(image);
    for (const CatalogueTable* table : catalogue(Release::Psx)) {
        const RecordPlace place = table->locate(image, 1);
        const FieldCodec& codec = *table->fields().at(0).codec;
        QByteArray bytes = writer.read(*table, place, 0);
        if (codec.isNumber())
            bytes[0] = char(bytes.at(0) + 1);
        else
            codec.encode((codec.rowFor(bytes) + 1) % codec.rowCount(), bytes);
        writer.write(*table, place, 0, bytes);
    }
    writer.writeBytes(0x10, "\x7F\x01");
    return applied(image, writer.edit());
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Every file this run writes, into `folder`; and, from the files of `other` (another run's),
// the image they give.
void produce(const QString& folder, const QString& other)
{
    const QByteArray original = Example::image(Release::Psx);
    const QByteArray changed = edited(original);
    write(folder + QStringLiteral("/mod.toml"), ModFile::write(Mod::between(Release::Psx, original, changed)));
    for (const CatalogueTable* table : catalogue(Release::Psx))
        write(folder + QLatin1Char('/') + Csv::fileName(*table), Csv::exportTable(*table, changed));
    const CatalogueIndex index(Release::Psx, changed);
    write(folder + QStringLiteral("/diff.txt"),
          Differences::between(index, original, changed).lines(index, original, changed).join(QLatin1Char('\n')).toUtf8());
    Rule::Error error;
    const std::optional<Rule> rule = Rule::parse(*catalogueTable(Release::Psx, QStringLiteral("Neutral Encounters")),
                                                 QStringLiteral("Level of Unit 1 += 2; Class of Unit 2 = \"Knight\" where record contains \"Tundra\""),
                                                 &error);
    if (!rule)
        qFatal("the rule does not read: %s", qPrintable(error.text()));
    write(folder + QStringLiteral("/rule.toml"),
          ModFile::write(Mod::between(Release::Psx, changed, applied(changed, rule->apply(changed, changed).edit))));
    if (other.isEmpty())
        return;
    // The other run's mod and CSV files, read back over the example.
    Mod mod;
    QVector<ModFile::Problem> problems;
    ModMerge merge(original, Release::Psx);
    if (ModFile::read(readFile(other + QStringLiteral("/mod.toml")), QStringLiteral("mod.toml"), &mod, &problems))
        merge.add(mod, &problems);
    merge.settle();
    write(folder + QStringLiteral("/from-mod"), applied(original, merge.edit(&problems)));
    QByteArray fromCsv = original;
    for (const CatalogueTable* table : catalogue(Release::Psx)) {
        QVector<QStringList> rows;
        QString reason;
        Edit edit;
        QVector<Csv::Problem> bad;
        if (Csv::read(readFile(other + QLatin1Char('/') + Csv::fileName(*table)), &rows, &reason)
            && Csv::importTable(*table, fromCsv, rows, &edit, &bad))
            fromCsv = applied(fromCsv, edit);
    }
    write(folder + QStringLiteral("/from-csv"), fromCsv);
}

// The translated run: the translator first, then every file, then every window.
int runTranslated(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestSupport::prepareApplication();
    PseudoTranslator pseudo;
    QCoreApplication::installTranslator(&pseudo);
    produce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // Every editor window shows every control of its fields, captions translated.
    Document document;
    document.open(Example::image(Release::Psx), Release::Psx);
    int missing = 0;
    for (const EditorRow& row : editorRows()) {
        std::unique_ptr<QWidget> window(allEditors().value(QString::fromLatin1(row.window(Release::Psx)))(document, nullptr));
        if (!window->windowTitle().startsWith(QStringLiteral("‹")))
            ++missing;
        for (const auto table : row.tables)
            for (const CatalogueField& field : table(Release::Psx).fields())
                if (!window->findChild<QWidget*>(field.controlName(0)))
                    ++missing;
    }
    MainWindow main(allEditors());
    if (!action(&main, "mnuFileOpen") || !action(&main, "mnuToolsShops"))
        ++missing;
    return missing;
}

} // namespace

class TestTranslated : public QObject
{
    Q_OBJECT
private slots:
    void filesAreTheSame();
};

void TestTranslated::filesAreTheSame()
{
    QTemporaryDir plain;
    QTemporaryDir translated;
    produce(plain.path(), QString());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--translated"), translated.path(), plain.path()});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0); // every window showed every control
    // The same files, of the same names, byte for byte.
    const QStringList written = QDir(plain.path()).entryList(QDir::Files);
    QCOMPARE(written.size(), 3 + catalogue(Release::Psx).size());
    QStringList expected = written;
    expected << QStringLiteral("from-csv") << QStringLiteral("from-mod");
    expected.sort();
    QCOMPARE(QDir(translated.path()).entryList(QDir::Files), expected);
    for (const QString& file : written)
        QVERIFY2(readFile(translated.filePath(file)) == readFile(plain.filePath(file)), qPrintable(file));
    // And the translated run reads the plain run's mod and CSV files: they give the edits.
    const QByteArray original = Example::image(Release::Psx);
    const QByteArray changed = edited(original);
    QCOMPARE(readFile(translated.filePath(QStringLiteral("from-mod"))), changed);
    QByteArray fields = changed; // CSV files hold fields, not the bytes outside them
    fields.replace(0x10, 2, original.mid(0x10, 2));
    QCOMPARE(readFile(translated.filePath(QStringLiteral("from-csv"))), fields);
}

int main(int argc, char* argv[])
{
    TestSupport::prepareEnvironment();
    if (argc == 4 && qstrcmp(argv[1], "--translated") == 0)
        return runTranslated(argc, argv);
    QApplication app(argc, argv);
    TestSupport::prepareApplication();
    TestTranslated test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translated.moc"
