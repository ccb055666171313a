#include "core/translations.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace Translations {

namespace {

// The English forms, installed into the running application. The command line's parsing
// runs in an application of its own, gone (and its translators with it) before the editor's
// begins: each installs them anew.
QPointer<QTranslator>& englishForms()
{
    static QPointer<QTranslator> english;
    return english;
}

} // namespace

void install()
{
    QPointer<QTranslator>& english = englishForms();
    if (english)
        return;
    english = new QTranslator(QCoreApplication::instance());
    // Built into the program from translations/quarvel_en.ts.
    if (english->load(QStringLiteral(":/i18n/quarvel_en.qm")))
        QCoreApplication::installTranslator(english);
}

QString english(const char* context, const char* source, int n)
{
    QString text;
    if (QTranslator* forms = englishForms())
        text = forms->translate(context, source, nullptr, n);
    if (text.isEmpty())
        text = QString::fromUtf8(source);
    if (n >= 0)
        text.replace(QLatin1String("%n"), QString::number(n));
    return text;
}

} // namespace Translations

Text Text::of(const char* context, const char* source, int n)
{
    return Text(Translations::english(context, source, n), QCoreApplication::translate(context, source, nullptr, n));
}

Text Text::ofId(const char* context, const QString& id)
{
    const QByteArray source = id.toUtf8();
    return Text(id, QCoreApplication::translate(context, source.constData()));
}
