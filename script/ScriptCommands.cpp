#include "ScriptCommands.h"

#include <vector>

namespace {

using C = ScriptControl;
using E = CommandEffect;

constexpr ArgumentShape Word(ScriptControl field)
{
    return {ArgumentKind::Word, field, nullptr};
}

constexpr ArgumentShape Choice(ScriptControl list)
{
    return {ArgumentKind::Choice, list, nullptr};
}

constexpr ArgumentShape Rest(ScriptControl field)
{
    return {ArgumentKind::Rest, field, nullptr};
}

constexpr ArgumentShape Pixel()
{
    return {ArgumentKind::Pixel, C::None, nullptr};
}

constexpr ArgumentShape Flag(ScriptControl box, const char16_t* keyword)
{
    return {ArgumentKind::Flag, box, keyword};
}

constexpr ArgumentShape Count()
{
    return {ArgumentKind::Count, C::None, nullptr};
}

constexpr ArgumentShape FieldNamed()
{
    return {ArgumentKind::Field, C::None, nullptr};
}

constexpr std::array<CommandShape, 27> kCommands{{
    {ScriptCommand::Move, u"Move", u"Move T", 1, 1, {Word(C::MoveField)}, E::Click, C::MoveButton},
    {ScriptCommand::Turn, u"Turn", u"Turn T", 1, 1, {Word(C::TurnField)}, E::Click, C::TurnButton},
    {ScriptCommand::TurnTo, u"TurnTo", u"TurnTo T", 1, 1, {Word(C::TurnField)}, E::Click, C::TurnToButton},
    {ScriptCommand::Repeat, u"Repeat", u"Repeat N", 1, 1, {Word(C::RepeatField)}, E::Click, C::RepeatButton},
    {ScriptCommand::MoveTo, u"MoveTo", u"MoveTo X Y", 2, 2, {Word(C::MoveToXField), Word(C::MoveToYField)},
     E::Click, C::MoveToButton},
    {ScriptCommand::Towards, u"Towards", u"Towards X Y", 2, 2, {Word(C::MoveToXField), Word(C::MoveToYField)},
     E::Click, C::TowardsButton},
    {ScriptCommand::PenUp, u"PenUp", u"PenUp", 0, 0, {}, E::Click, C::PenUpButton},
    {ScriptCommand::PenDown, u"PenDown", u"PenDown", 0, 0, {}, E::Click, C::PenDownButton},
    {ScriptCommand::Home, u"Home", u"Home", 0, 0, {}, E::Click, C::HomeButton},
    // The box has no handler of its own: it is set as the line says, then the button reads it.
    {ScriptCommand::Kreis, u"Kreis", u"Kreis R oder Kreis R gefüllt", 1, 2,
     {Word(C::RadiusField), Flag(C::FilledBox, u"gefüllt")}, E::Click, C::CircleButton},
    {ScriptCommand::Text, u"Text", u"Text REST", 1, 1, {Rest(C::TextField)}, E::Click, C::TextButton},
    // Leaving either start-point field runs the same handler; the x field is the one left.
    {ScriptCommand::Startpunkt, u"Startpunkt", u"Startpunkt X Y", 2, 2, {Word(C::StartXField), Word(C::StartYField)},
     E::LeaveField, C::StartXField},
    {ScriptCommand::Maus, u"Maus", u"Maus X Y", 2, 2, {Pixel(), Pixel()}, E::Press, C::DrawingArea},
    {ScriptCommand::Zeigen, u"Zeigen", u"Zeigen", 0, 0, {}, E::Check, C::ShowTurtleBox},
    {ScriptCommand::Verbergen, u"Verbergen", u"Verbergen", 0, 0, {}, E::Uncheck, C::ShowTurtleBox},
    {ScriptCommand::Delay, u"Delay", u"Delay T", 1, 1, {Word(C::DelayField)}, E::LeaveField, C::DelayField},
    {ScriptCommand::Hintergrund, u"Hintergrund", u"Hintergrund E", 1, 1, {Choice(C::BackgroundList)}, E::None,
     C::None},
    {ScriptCommand::Loeschen, u"Löschen", u"Löschen", 0, 0, {}, E::Click, C::ClearButton},
    {ScriptCommand::Beispiel, u"Beispiel", u"Beispiel E N L W", 4, 4,
     {Choice(C::ExampleList), Word(C::DepthField), Word(C::LengthField), Word(C::AngleField)}, E::Click,
     C::StartButton},
    {ScriptCommand::Rueckgaengig, u"Rückgängig", u"Rückgängig", 0, 0, {}, E::Undo, C::None},
    {ScriptCommand::Wiederherstellen, u"Wiederherstellen", u"Wiederherstellen", 0, 0, {}, E::Redo, C::None},
    // The pointer passes over the drawing area: the mouse position label follows it.
    {ScriptCommand::Zeiger, u"Zeiger", u"Zeiger X Y", 2, 2, {Pixel(), Pixel()}, E::Point, C::DrawingArea},
    // Typing into a field without any action: the field named keeps the text.
    {ScriptCommand::Feld, u"Feld", u"Feld NAME T", 2, 2, {FieldNamed(), Word(C::None)}, E::None, C::None},
    // A drawing the user stopped with Esc: the line before its action says where.
    {ScriptCommand::Abbruch, u"Abbruch", u"Abbruch N", 1, 1, {Count()}, E::StopAfter, C::None},
    // A program of the turtle language, its lines joined by \n in the quoted form; no field holds it.
    {ScriptCommand::Programm, u"Programm", u"Programm: \"QUELLTEXT\"", 1, 1, {Rest(C::None)}, E::RunProgram, C::None},
    // The same on a cleared drawing, the turtle at home (the editor's clean start), in one action.
    {ScriptCommand::ProgrammNeu, u"ProgrammNeu", u"ProgrammNeu: \"QUELLTEXT\"", 1, 1, {Rest(C::None)},
     E::RunProgramClean, C::None},
    // The start value of the random numbers of the program run right after it (one that used
    // `zufall` without `zufallsstart` is recorded with the value it drew).
    {ScriptCommand::Zufallsstart, u"Zufallsstart", u"Zufallsstart N", 1, 1, {Count()}, E::SeedNext, C::None},
}};

constexpr bool InCommandOrder()
{
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (static_cast<std::size_t>(kCommands[i].command) != i)
            return false;
    return true;
}
static_assert(InCommandOrder(), "ShapeOf indexes the table by command");
static_assert(kCommands.size() == static_cast<std::size_t>(ScriptCommand::Zufallsstart) + 1);

struct NamedField {
    ScriptControl field;
    const char16_t* name;
};

constexpr NamedField kFieldNames[] = {
    {C::MoveField, u"EditMove"},       {C::TurnField, u"EditTurn"},        {C::RepeatField, u"EditRepeat"},
    {C::MoveToXField, u"EditMoveToX"}, {C::MoveToYField, u"EditMoveToY"},  {C::RadiusField, u"EditRadius"},
    {C::TextField, u"EditEingabeText"}, {C::StartXField, u"EditxStart"},   {C::StartYField, u"EdityStart"},
    {C::DelayField, u"EditDelay"},     {C::DepthField, u"EditTiefe"},      {C::LengthField, u"EditLaenge"},
    {C::AngleField, u"EditWinkel"},
};

constexpr std::array<ScriptControl, std::size(kFieldNames)> FieldsOf()
{
    std::array<ScriptControl, std::size(kFieldNames)> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = kFieldNames[i].field;
    return fields;
}

constexpr std::array<ScriptControl, std::size(kFieldNames)> kTextFields = FieldsOf();

}  // namespace

std::span<const CommandShape> ScriptCommands()
{
    return kCommands;
}

const CommandShape& ShapeOf(ScriptCommand command)
{
    return kCommands[static_cast<std::size_t>(command)];
}

const CommandShape* FindCommand(const QString& word)
{
    // The words as views, measured once: the reader looks up the first word of every line.
    static const std::vector<QStringView> words = [] {
        std::vector<QStringView> views;
        for (const CommandShape& shape : kCommands)
            views.emplace_back(shape.word);
        return views;
    }();
    const QString composed = word.normalized(QString::NormalizationForm_C);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (composed == words[i])
            return &kCommands[i];
    return nullptr;
}

QString CommandWord(ScriptCommand command)
{
    return QString::fromUtf16(ShapeOf(command).word);
}

std::optional<int> ReadPixel(const QString& word)
{
    qsizetype i = 0;
    if (i < word.size() && (word[i] == u'-' || word[i] == u'+'))
        ++i;
    if (i == word.size())
        return std::nullopt;
    for (qsizetype k = i; k < word.size(); ++k)
        if (word[k] < u'0' || word[k] > u'9')
            return std::nullopt;
    bool ok = false;
    const int value = word.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ReadCount(const QString& word)
{
    if (word.isEmpty() || word.size() > 19)
        return std::nullopt;
    for (const QChar c : word)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qulonglong value = word.toULongLong(&ok, 10);
    if (!ok || value == 0 || value > 0x7fffffffffffffffull)
        return std::nullopt;
    return value;
}

bool IsKeyword(const ArgumentShape& argument, const QString& word)
{
    return argument.keyword && word.normalized(QString::NormalizationForm_C) == QStringView(argument.keyword);
}

std::span<const ScriptControl> TextFields()
{
    return kTextFields;
}

QString FieldName(ScriptControl field)
{
    for (const NamedField& named : kFieldNames)
        if (named.field == field)
            return QString::fromUtf16(named.name);
    return {};
}

std::optional<ScriptControl> FindField(const QString& name)
{
    for (const NamedField& named : kFieldNames)
        if (name == QStringView(named.name))
            return named.field;
    return std::nullopt;
}
