#include "core/translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace Translations {

void install()
{
    static QTranslator* english = nullptr;
    if (english)
        return;
    english = new QTranslator(QCoreApplication::instance());
    // Built into the program from translations/quarvel_en.ts.
    if (english->load(QStringLiteral(":/i18n/quarvel_en.qm")))
        QCoreApplication::installTranslator(english);
}

} // namespace Translations
