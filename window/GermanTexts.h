// GermanTexts: Qt's own user-visible texts in German.
//
// The window speaks German, so the texts Qt supplies itself (the context menu of every field,
// standard dialog buttons, file dialogs) are German too, whatever the language of the user's
// locale. Numbers still follow the locale; only texts are translated.
#pragma once

#include <QString>

class QCoreApplication;

// The program file's name without extension, first letter as is, the rest in lower case: the
// title of the window's message boxes.
QString ApplicationTitle();

// Installs Qt's German translations on the application. Returns false when they are not
// installed on this system (the texts then stay Qt's English ones).
bool LoadGermanQtTexts(QCoreApplication& application);
