// ScriptCommands: the commands of the script language, in one table.
//
// Each command is one user action on the workbench window. Its row says how it is written (the
// command word and the shape of its arguments), which of the window's controls each argument
// sets, and what completes the action (a button clicked, the focus leaving a field, ...). The
// reader, the writer and the runner all take this knowledge from the table; the controls are
// named by their role here, and only the runner (in the workbench) knows the widgets.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

enum class ScriptCommand : std::uint8_t {
    Move,
    Turn,
    TurnTo,
    Repeat,
    MoveTo,
    Towards,
    PenUp,
    PenDown,
    Home,
    Kreis,
    Text,
    Startpunkt,
    Maus,
    Zeigen,
    Verbergen,
    Delay,
    Hintergrund,
    Loeschen,
    Beispiel,
    Rueckgaengig,
    Wiederherstellen,
    Zeiger,
    Feld,
    Abbruch,
    Programm,
    ProgrammNeu,
    Zufallsstart,
};

// The window's controls a script acts on, by role.
enum class ScriptControl : std::uint8_t {
    None,
    // Text fields.
    MoveField,
    TurnField,
    RepeatField,
    MoveToXField,
    MoveToYField,
    RadiusField,
    TextField,
    StartXField,
    StartYField,
    DelayField,
    DepthField,
    LengthField,
    AngleField,
    // Lists: an entry is chosen, or a text typed.
    BackgroundList,
    ExampleList,
    // Check boxes.
    FilledBox,
    ShowTurtleBox,
    // Buttons.
    MoveButton,
    TurnButton,
    TurnToButton,
    RepeatButton,
    MoveToButton,
    TowardsButton,
    PenUpButton,
    PenDownButton,
    HomeButton,
    CircleButton,
    TextButton,
    ClearButton,
    StartButton,
    // The drawing area.
    DrawingArea,
};

enum class ArgumentKind : std::uint8_t {
    Word,    // one word, typed into a text field
    Choice,  // one word, chosen in a list (or typed into it)
    Rest,    // the rest of the line as typed, spaces included, into a text field
    Pixel,   // a whole number: a pointer coordinate on the drawing area (x, then y)
    Flag,    // an optional keyword: the check box is checked when it is given, unchecked when not
    Field,   // the name of a text field (FieldName); a following Word without a control goes there
    Count,   // a whole number from 1: how many turtle commands
};

struct ArgumentShape {
    ArgumentKind kind = ArgumentKind::Word;
    ScriptControl control = ScriptControl::None;  // the field, list or box it sets
    const char16_t* keyword = nullptr;            // Flag: the one word allowed (composed form)
};

// What completes an action once its arguments are in their controls.
enum class CommandEffect : std::uint8_t {
    Click,       // the button `target` is clicked
    LeaveField,  // the focus leaves the field `target`, which runs its exit handler
    Check,       // the box `target` ends up checked, by a click where it is not
    Uncheck,     // the box `target` ends up unchecked, by a click where it is not
    Press,       // the left button goes down and up on `target` at the pixel arguments
    Point,       // the pointer moves over `target` to the pixel arguments, no button pressed
    Undo,        // the window's last action is undone (Ctrl+Z)
    Redo,        // the last undone action is done again (Ctrl+Y)
    StopAfter,   // the next action is stopped as with Esc once it has begun the Count argument's
                 // number of turtle commands
    RunProgram,  // the text argument runs as a program of the turtle language, as one action
    RunProgramClean,  // the same, first clearing the drawing and putting the turtle home
    SeedNext,    // the next program run draws its random numbers from the Count argument on
    None,        // nothing more: a list choice runs the list's own handler, a typed text stays
};

struct CommandShape {
    ScriptCommand command;
    const char16_t* word;   // as written in scripts, in composed form
    const char16_t* usage;  // shown when the number of words is wrong
    int minArgs;            // arguments beyond minArgs are optional, from the end
    int maxArgs;
    std::array<ArgumentShape, 4> arguments;  // the first maxArgs are used
    CommandEffect effect;
    ScriptControl target;

    std::span<const ArgumentShape> Arguments() const { return {arguments.data(), std::size_t(maxArgs)}; }
    // In the plain form the one argument is the rest of the line; in the quoted form it is one
    // word like any other.
    bool TakesRestOfLine() const { return maxArgs == 1 && arguments[0].kind == ArgumentKind::Rest; }
};

// Every command, in the order of ScriptCommand.
std::span<const CommandShape> ScriptCommands();

const CommandShape& ShapeOf(ScriptCommand command);

// The command written with this word, or null. A word in decomposed form (an "ö" typed as o and
// a combining diaeresis) matches too.
const CommandShape* FindCommand(const QString& word);

// The command word of an action, as written in a script.
QString CommandWord(ScriptCommand command);

// A Pixel argument: an optional sign and decimal digits, within 32 bits.
std::optional<int> ReadPixel(const QString& word);

// A Count argument: decimal digits, from 1 to 2^63 - 1.
std::optional<std::uint64_t> ReadCount(const QString& word);

// Whether `word` is the keyword of a Flag argument, in composed or decomposed form.
bool IsKeyword(const ArgumentShape& argument, const QString& word);

// The text fields by the names a script gives them (a Field argument): the names of the
// window's controls, as `quelmo-render --state` prints them (EditMove, EditxStart, ...).
std::span<const ScriptControl> TextFields();
QString FieldName(ScriptControl field);  // empty for a control that is no text field
std::optional<ScriptControl> FindField(const QString& name);
