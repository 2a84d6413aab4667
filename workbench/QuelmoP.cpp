// QuelmoP: the program. It creates the workbench window, shows it and runs the event loop
// until the window is closed. No arguments, settings or files are read or written.
#include "GermanTexts.h"
#include "QuelmoU.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);  // the application's name comes from the program file
    LoadGermanQtTexts(application);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("de.quelmo.Quelmo")));  // data/icons
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
