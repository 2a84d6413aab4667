// quelmo-render: runs a script of workbench actions on the workbench core, without a window,
// and writes the drawing area as PNG and the form's state as text. See RenderTool.h.
#include "RenderTool.h"

#include <QGuiApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

QtMessageHandler qtHandler = nullptr;

// Standard error carries the script's "Zeile K: ..." lines. Qt's remark that the session has no
// runtime directory (usual under cron or in a container) says nothing about the run and would
// mix into them; every other message of Qt passes through.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    qtHandler = qInstallMessageHandler(FilterQtMessages);
    // No window: no display is needed. (The application is there for the fonts.)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quelmo-render"));

    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunRenderTool(QGuiApplication::arguments(), in, out, err);
}
