// ScriptAction: one user action on the window, as one line of a script says it.
#pragma once

#include "ScriptCommands.h"

#include <QStringList>

struct ScriptAction {
    int line = 0;               // line number in the script, from 1
    ScriptCommand command = ScriptCommand::Home;
    QStringList args;           // the field texts, in the order of the line
    bool filled = false;        // Kreis: "gefüllt" given
    int x = 0;                  // Maus: canvas pixel
    int y = 0;

    bool operator==(const ScriptAction&) const = default;
};
