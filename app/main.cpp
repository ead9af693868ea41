// The program's entry point.
#include "platform/QtServices.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget is created, so it comes ahead of the
    // frame.
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK"));
    velk::InstallQtServices();
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("VELK"));
    frame.resize(1024, 768);
    frame.show();
    return qapp.exec();
}
