// GermanTexts: Qt's own user-visible texts in German.
//
// The window speaks German, so the texts Qt supplies itself (the context menu of every field,
// standard dialog buttons, file dialogs) are German too, whatever the language of the user's
// locale. Numbers still follow the locale; only texts are translated.
#pragma once

class QCoreApplication;

// Installs Qt's German translations on the application. Returns false when they are not
// installed on this system (the texts then stay Qt's English ones).
bool LoadGermanQtTexts(QCoreApplication& application);
