// The turtle's commands, each with arguments that make it do something, for the tests that
// hold for every command (a stop request refuses each, each leaves pen and brush as it found
// them).
#pragma once

#include "UCTurtleK.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

using TurtleCommand = std::pair<const char*, std::function<void(TTurtle&)>>;

inline const std::vector<TurtleCommand>& EveryTurtleCommand()
{
    static const std::vector<TurtleCommand> commands = {
        {"Move", [](TTurtle& t) { t.Move(10); }},
        {"Turn", [](TTurtle& t) { t.Turn(10); }},
        {"TurnTo", [](TTurtle& t) { t.TurnTo(10); }},
        {"MoveTo", [](TTurtle& t) { t.MoveTo(10, 10); }},
        {"Towards", [](TTurtle& t) { t.Towards(10, 10); }},
        {"Home", [](TTurtle& t) { t.Home(); }},
        {"Clear", [](TTurtle& t) { t.Clear(); }},
        {"SetBackground", [](TTurtle& t) { t.SetBackground(clTeal); }},
        {"WriteText", [](TTurtle& t) { t.WriteText(QStringLiteral("abc"), 5, 5); }},
        {"Circle", [](TTurtle& t) { t.Circle(5, clBlue, 3, 3, false); }},
        {"Circle filled", [](TTurtle& t) { t.Circle(5, clBlue, 3, 3, true); }},
        {"ShowTurtle", [](TTurtle& t) { t.ShowTurtle(); }},
        {"HideTurtle", [](TTurtle& t) { t.HideTurtle(); }},
    };
    return commands;
}
