// Every text that counts ("%n bytes") has its English singular: a text added to the sources
// without one would say "1 bytes".
#include "testsupport.h"

#include "core/translations.h"

#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The numerus texts of a .ts file, by context and source, with their forms.
QMap<QString, QStringList> numerusTexts(const QString& path)
{
    QFile file(path);
    QDomDocument document;
    // An unreadable or unparsable file gives an empty map, so every scanned text would then count
    // as missing.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    QMap<QString, QStringList> texts;
    const QDomNodeList contexts = document.elementsByTagName(QStringLiteral("context"));
    for (int c = 0; c < contexts.size(); ++c) {
        const QDomElement context = contexts.at(c).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement message = context.firstChildElement(QStringLiteral("message")); !message.isNull();
             message = message.nextSiblingElement(QStringLiteral("message"))) {
            // Only messages marked numerus="yes" are collected.
            if (message.attribute(QStringLiteral("numerus")) != QLatin1String("yes"))
                continue;
            QStringList forms;
            const QDomNodeList numerus = message.elementsByTagName(QStringLiteral("numerusform"));
            for (int f = 0; f < numerus.size(); ++f)
                forms << numerus.at(f).toElement().text();
            // The key joins the context name and source text with '|', as in "Differences|%n
            // bytes". The same source in two contexts therefore gives two keys.
            texts.insert(name + QLatin1Char('|') + message.firstChildElement(QStringLiteral("source")).text(), forms);
        }
    }
    return texts;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void everyCountHasItsSingular();
    void everyApplicationHasThem();
    void contextsAreQuarvelsOwn();
};

void TestTranslations::everyCountHasItsSingular()
{
    QTemporaryDir dir;
    const QString scanned = dir.filePath(QStringLiteral("scan_en.ts"));
    QProcess lupdate;
    // lupdate with -pluralonly writes a fresh .ts file holding only the texts that take a count.
    // -locations none leaves file positions out of it.
    lupdate.start(QStringLiteral("/usr/lib/qt6/bin/lupdate"),
                  {QStringLiteral("-silent"), QStringLiteral("-pluralonly"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral(QUARVEL_SOURCE_DIR "/src"), QStringLiteral("-ts"), scanned});
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);
    const QMap<QString, QStringList> wanted = numerusTexts(scanned);
    const QMap<QString, QStringList> kept = numerusTexts(QStringLiteral(QUARVEL_SOURCE_DIR "/translations/quarvel_en.ts"));
    // Requiring over 20 texts catches a scan that found nothing, which would otherwise let the
    // loop below pass with nothing checked.
    QVERIFY(wanted.size() > 20);
    QStringList missing;
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        const QStringList forms = kept.value(it.key());
        // A text counts as missing if the kept file lacks it, has other than two forms, or has an
        // empty form.
        if (forms.size() != 2 || forms.at(0).isEmpty() || forms.at(1).isEmpty())
            missing << it.key();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("run tools/update-plurals.sh; no English forms for: ") + missing.join(QStringLiteral("; "))));
    // And the singular is what a count of one reads.
    QCOMPARE(QCoreApplication::translate("Differences", "%n bytes", nullptr, 1), QStringLiteral("1 byte"));
    QCOMPARE(QCoreApplication::translate("Differences", "%n bytes", nullptr, 2), QStringLiteral("2 bytes"));
}

void TestTranslations::contextsAreQuarvelsOwn()
{
    // Every text of the sources is in a context of Quarvel's own (or QObject's): never one of
    // Qt's, and never one the translations could not tell.
    QTemporaryDir dir;
    const QString scanned = dir.filePath(QStringLiteral("all_en.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral("/usr/lib/qt6/bin/lupdate"), {QStringLiteral("-locations"), QStringLiteral("none"),
                                                               QStringLiteral(QUARVEL_SOURCE_DIR "/src"), QStringLiteral("-ts"), scanned});
    QVERIFY(lupdate.waitForFinished(120000));
    // lupdate's warnings may come on either stream, so both are read together.
    const QString said = QString::fromUtf8(lupdate.readAllStandardError() + lupdate.readAllStandardOutput());
    QVERIFY2(!said.contains(QLatin1String("cannot be called without context")), qPrintable(said));
    QFile file(scanned);
    QDomDocument document;
    QVERIFY(file.open(QIODevice::ReadOnly) && document.setContent(&file));
    const QDomNodeList names = document.elementsByTagName(QStringLiteral("name"));
    QVERIFY(names.size() > 20);
    // A context starting with Q and an upper-case letter looks like a Qt class name. Only QObject
    // is let through.
    static const QRegularExpression qts(QStringLiteral("^Q[A-Z]"));
    for (int i = 0; i < names.size(); ++i) {
        const QString context = names.at(i).toElement().text();
        QVERIFY2(context == QLatin1String("QObject") || !qts.match(context).hasMatch(), qPrintable(context));
    }
}

void TestTranslations::everyApplicationHasThem()
{
    // The command line parses in an application of its own before the editor's begins: the
    // editor's has the English forms too.
    QProcess child;
    // Reruns this same binary with --two-applications, which main handles before any test runs.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--two-applications")});
    QVERIFY(child.waitForFinished(30000));
    // Each of the two applications printed its translation, and both must read as the singular.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("1 byte|1 byte"));
}

int main(int argc, char* argv[])
{
    // With exactly this flag, main builds and destroys a QCoreApplication twice, installing the
    // translations in each. This checks that the second application, made after the first is gone,
    // still has the English forms.
    if (argc == 2 && qstrcmp(argv[1], "--two-applications") == 0) {
        QString said;
        for (int run = 0; run < 2; ++run) {
            QCoreApplication app(argc, argv);
            Translations::install();
            // The separator goes only before the second run's text.
            said += (run ? QStringLiteral("|") : QString()) + QCoreApplication::translate("Differences", "%n bytes", nullptr, 1);
        }
        // The parent test reads this from standard output.
        std::printf("%s\n", qPrintable(said));
        return 0;
    }
    // prepareEnvironment runs before the QApplication exists and prepareApplication after it.
    TestSupport::prepareEnvironment();
    QApplication app(argc, argv);
    TestSupport::prepareApplication();
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_translations.moc"
