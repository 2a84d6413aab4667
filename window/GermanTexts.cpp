/*
 * Installs Qt's German translations and derives the message box title from the program file's
 * name.
 */
#include "GermanTexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

bool LoadGermanQtTexts(QCoreApplication& application)
{
    // The application owns the translator, which has to stay alive while it is installed.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString ApplicationTitle()
{
    // Qt knows the file path once an application object exists.
    if (!QCoreApplication::instance())
        return QString();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // "QUELMO.exe" gives "Quelmo".
    return name.left(1) + name.mid(1).toLower();
}
