// QuelmoP: the program. It creates the workbench window, shows it and runs the event loop
// until the window is closed. `quelmo DATEI` plays the script file in the window once it is
// shown, as "Skript öffnen" does; a program file (.qprog) opens in the program editor.
//
// The command line is read before the application exists, so --help, --version and a bad
// option need no display. Without a display the application cannot start: Qt would abort with
// a core dump; the program says so in one line and ends with status 1.
#include "GermanTexts.h"
#include "ProgramEditor.h"
#include "QuelmoU.h"
#include "ScriptPlayer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Qt's messages while the application starts: held back, and passed on once it has started.
// Qt ends a start without a display with a fatal message (and an abort); the program ends with
// one line of its own instead.
QtMessageHandler qtHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage>* heldMessages = nullptr;

void HoldStartMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        Print(stderr, u"quelmo: Das Fenster kann nicht geöffnet werden: keine grafische Anzeige erreichbar "
                      u"(ist DISPLAY oder WAYLAND_DISPLAY gesetzt?)\n"_s);
        std::_Exit(1);
    }
    if (heldMessages)
        heldMessages->push_back({type, text});
}

// Qt's own options of every GUI program (QGuiApplication and QApplication take them from the
// command line when they start); the parser accepts them and leaves them to Qt.
void AddQtOptions(QCommandLineParser& parser)
{
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "display", "name",
                             "style", "stylesheet", "session", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), u"wert"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "nograb", "dograb", "sync", "widgetcount", "testability"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // Qt's -platform
    parser.setApplicationDescription(u"Quelmo – Werkbank für Turtle-Grafik."_s);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s}, u"Zeigt diese Hilfe."_s);
    const QCommandLineOption versionOption(QStringList{u"v"_s, u"version"_s}, u"Zeigt die Version."_s);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    AddQtOptions(parser);
    parser.addPositionalArgument(u"DATEI"_s, u"Ein Quelmo-Skript, das im Fenster abgespielt wird, oder ein Programm (*.qprog), das der Programm-Editor öffnet."_s,
                                 u"[DATEI]"_s);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString error = unknown.isEmpty() ? parser.errorText()
                                                : u"unbekannte Option „"_s + unknown.first() + u"“"_s;
        Print(stderr, u"quelmo: "_s + error + u" (siehe quelmo --help)\n"_s);
        return 2;
    }
    if (parser.isSet(helpOption)) {
        QString help = parser.helpText();
        help = help.mid(help.indexOf(u'\n'));
        help.replace(u"\nOptions:\n"_s, u"\nOptionen:\n"_s);
        help.replace(u"\nArguments:\n"_s, u"\nArgumente:\n"_s);
        Print(stdout, u"Aufruf: quelmo [Optionen] [DATEI]"_s + help);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, u"quelmo "_s + QStringLiteral(QUELMO_VERSION) + u'\n');
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        Print(stderr, u"quelmo: nur eine Datei erwartet (siehe quelmo --help)\n"_s);
        return 2;
    }

    std::vector<HeldMessage> held;
    heldMessages = &held;
    qtHandler = qInstallMessageHandler(HoldStartMessages);
    QApplication application(argc, argv);  // the application's name comes from the program file
    qInstallMessageHandler(qtHandler);
    heldMessages = nullptr;
    for (const HeldMessage& message : held)
        qt_message_output(message.type, QMessageLogContext(), message.text);

    QCoreApplication::setOrganizationName(u"Quelmo"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELMO_VERSION));
    LoadGermanQtTexts(application);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("de.quelmo.Quelmo")));  // data/icons
    QGuiApplication::setDesktopFileName(u"de.quelmo.Quelmo"_s);

    TForm1 Form1;
    Form1.KeepOnScreen();  // a screen smaller than the window gets it reduced, not cut off
    Form1.show();
    if (!files.isEmpty() && files.first().endsWith(u".qprog"_s, Qt::CaseInsensitive)) {
        // A program opens in the editor beside the window. The editor's place depends on the
        // frame the window manager puts round the window, so it opens once the window is on the
        // screen (after a few seconds without that, in any case).
        auto* framed = new QTimer(&Form1);
        framed->setInterval(10);
        QObject::connect(framed, &QTimer::timeout, &Form1, [&Form1, framed, file = files.first(), tries = 0]() mutable {
            const QWindow* window = Form1.windowHandle();
            if (window && !window->isExposed() && ++tries < 300)
                return;
            framed->stop();
            framed->deleteLater();
            Form1.ShowEditor();
            if (const std::optional<QString> failure = Form1.Editor().OpenFile(file))
                QMessageBox::warning(&Form1.Editor(), u"Quelmo-Programm"_s, *failure);
        });
        framed->start();
    } else if (!files.isEmpty()) {
        QTimer::singleShot(0, &Form1, [&Form1, file = files.first()] { Form1.Player().PlayFile(file); });
    }
    return application.exec();
}
