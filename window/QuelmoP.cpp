// QuelmoP: the program. It creates the workbench window, shows it and runs the event loop
// until the window is closed. `quelmo DATEI` plays the script file in the window once it is
// shown, as "Skript öffnen" does; a program file (.qprog) opens in the program editor.
#include "GermanTexts.h"
#include "ProgramEditor.h"
#include "QuelmoU.h"
#include "ScriptPlayer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);  // the application's name comes from the program file
    QCoreApplication::setOrganizationName(u"Quelmo"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELMO_VERSION));
    LoadGermanQtTexts(application);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("de.quelmo.Quelmo")));  // data/icons
    QGuiApplication::setDesktopFileName(u"de.quelmo.Quelmo"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Quelmo – Werkbank für Turtle-Grafik."_s);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s}, u"Zeigt diese Hilfe."_s);
    const QCommandLineOption versionOption(QStringList{u"v"_s, u"version"_s}, u"Zeigt die Version."_s);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument(u"DATEI"_s, u"Ein Quelmo-Skript, das im Fenster abgespielt wird, oder ein Programm (*.qprog), das der Programm-Editor öffnet."_s,
                                 u"[DATEI]"_s);
    const auto print = [](FILE* stream, const QString& text) {
        std::fputs(text.toLocal8Bit().constData(), stream);
        std::fflush(stream);
    };
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr, u"quelmo: "_s + parser.errorText() + u" (siehe quelmo --help)\n"_s);
        return 2;
    }
    if (parser.isSet(helpOption)) {
        QString help = parser.helpText();
        help = help.mid(help.indexOf(u'\n'));
        help.replace(u"\nOptions:\n"_s, u"\nOptionen:\n"_s);
        help.replace(u"\nArguments:\n"_s, u"\nArgumente:\n"_s);
        print(stdout, u"Aufruf: quelmo [Optionen] [DATEI]"_s + help);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, u"quelmo "_s + QStringLiteral(QUELMO_VERSION) + u'\n');
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        print(stderr, u"quelmo: nur eine Datei erwartet (siehe quelmo --help)\n"_s);
        return 2;
    }

    TForm1 Form1;
    Form1.show();
    if (!files.isEmpty() && files.first().endsWith(u".qprog"_s, Qt::CaseInsensitive)) {
        // A program opens in the editor beside the window.
        QTimer::singleShot(0, &Form1, [&Form1, file = files.first()] {
            Form1.ShowEditor();
            if (const std::optional<QString> failure = Form1.Editor().OpenFile(file))
                QMessageBox::warning(&Form1.Editor(), u"Quelmo-Programm"_s, *failure);
        });
    } else if (!files.isEmpty()) {
        QTimer::singleShot(0, &Form1, [&Form1, file = files.first()] { Form1.Player().PlayFile(file); });
    }
    return application.exec();
}
