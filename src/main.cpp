#include "app/mainwindow.h"
#include "app/editors.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarvel"));
    QApplication::setApplicationName(QStringLiteral("Quarvel"));

    MainWindow window(allEditors());
    window.show();
    return QApplication::exec();
}
