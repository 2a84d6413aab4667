/*
 * Keeps the form's texts, selections and captions as plain values and applies the completion rules
 * of the editable lists. The constructor fills the two lists from Backgrounds() and Examples(), so
 * an index in a list is also a position in the table behind it. Select, Type and Show all update
 * typed and lastText, because the next Type compares against them to tell added characters from
 * deleted ones. Controls reach their array elements through slot functions, which for the fields
 * depend on the order of ScriptControl.
 */
#include "FormState.h"

#include "Examples.h"

using namespace Qt::Literals::StringLiterals;

void ListState::Select(int entry)
{
    // An entry out of range leaves nothing selected and an empty text.
    index = entry >= 0 && entry < entries.size() ? entry : -1;
    text = index >= 0 ? entries[index] : QString();
    typed = text;
    lastText = text;
}

void ListState::Type(const QString& typedText)
{
    // Cut first, so that matching, deletion test and stored text all work on the same characters.
    const QString newText = typedText.left(FormState::kMaxTextLength);
    int found = -1;
    // Every entry starts with the empty string, so without this test an emptied text would select
    // entry 0.
    if (!newText.isEmpty()) {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].startsWith(newText, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    // Backspace over the completed part must not bring it back at once: a text no longer than
    // what was typed, and the beginning of what was shown, is a deletion. (Typing the next
    // letter of the completion also leaves a beginning of the shown text, but a longer one.)
    const bool deleting = newText.size() <= typed.size() && lastText.startsWith(newText);
    // Typing "l" shows "lindgrün" with typed = "l". Removing the completed part sends "l" again,
    // which is no longer than typed and begins the shown text, so it stays "l". A following "li"
    // is longer than "l" and completes again.
    const bool complete = found >= 0 && !deleting;
    // A deletion suppresses only the completion, not the selection: shortening "gelb" to "gel"
    // still selects that entry.
    index = found;
    // The completed text takes the entry's own spelling, so "G" becomes "gelb".
    text = complete ? entries[found] : newText;
    lastText = text;
    // Stored only now, because the deletion test above needs the previous value.
    typed = newText;
}

void ListState::Show(int entry, const QString& shown)
{
    // The text is taken as given even when the index falls back to -1, and it is not compared with
    // the entry.
    index = entry >= -1 && entry < entries.size() ? entry : -1;
    text = shown;
    typed = text;
    lastText = text;
}

FormState::FormState()
{
    const auto field = [this](ScriptControl role, const QString& text) { fields_[FieldSlot(role)] = text; };
    field(ScriptControl::StartXField, u"0"_s);
    field(ScriptControl::StartYField, u"0"_s);
    field(ScriptControl::MoveField, u"70"_s);
    field(ScriptControl::TurnField, u"30"_s);
    field(ScriptControl::RepeatField, u"12"_s);
    field(ScriptControl::MoveToXField, u"0"_s);
    field(ScriptControl::MoveToYField, u"0"_s);
    field(ScriptControl::TextField, QString());
    field(ScriptControl::DelayField, u"0"_s);
    field(ScriptControl::RadiusField, u"40"_s);
    field(ScriptControl::DepthField, u"3"_s);
    field(ScriptControl::LengthField, u"300"_s);
    field(ScriptControl::AngleField, u"45"_s);
    // Entries are appended in table order; reordering a table changes what a stored index means.
    for (const BackgroundChoice& background : Backgrounds())
        lists_[ListSlot(ScriptControl::BackgroundList)].entries << QString::fromUtf16(background.entry);
    for (const Example& example : Examples())
        lists_[ListSlot(ScriptControl::ExampleList)].entries << QString::fromUtf16(example.caption);
    // Must follow the filling of the lists: on an empty list Select(0) would leave index -1 and no
    // text.
    for (ListState& list : lists_)
        list.Select(0);
    SetLabel(FormLabel::Heading, u"Turtlewinkel = 0° "_s);
    SetLabel(FormLabel::Visibility, u"Turtle ist unsichtbar"_s);
    SetLabel(FormLabel::Pen, u"Stift ist unten"_s);
    SetLabel(FormLabel::MousePosition, u"Mausposition"_s);
}

bool FormState::SetField(ScriptControl field, const QString& text)
{
    QString& slot = fields_[FieldSlot(field)];
    const QString kept = text.left(kMaxTextLength);
    // Compares the cut text, so a difference beyond kMaxTextLength does not count as a change.
    if (slot == kept)
        return false;
    slot = kept;
    return true;
}

bool FormState::IsField(ScriptControl control)
{
    // Relies on the text fields standing together in ScriptControl, from MoveField to AngleField.
    // A field added between them also needs a larger fields_ array, which has 13 elements.
    return control >= ScriptControl::MoveField && control <= ScriptControl::AngleField;
}

bool FormState::IsList(ScriptControl control)
{
    return control == ScriptControl::BackgroundList || control == ScriptControl::ExampleList;
}

bool FormState::IsBox(ScriptControl control)
{
    return control == ScriptControl::FilledBox || control == ScriptControl::ShowTurtleBox;
}

bool FormState::IsButton(ScriptControl control)
{
    // Also a range test, so the buttons must stay contiguous in the enum.
    return control >= ScriptControl::MoveButton && control <= ScriptControl::StartButton;
}

std::size_t FormState::FieldSlot(ScriptControl field)
{
    Q_ASSERT(IsField(field));
    // MoveField gets slot 0. The caller must pass a field, as Q_ASSERT checks this only in builds
    // with assertions enabled.
    return std::size_t(field) - std::size_t(ScriptControl::MoveField);
}

std::size_t FormState::ListSlot(ScriptControl list)
{
    Q_ASSERT(IsList(list));
    // Any control other than BackgroundList lands in slot 1, so only the assertion catches a wrong
    // one.
    return list == ScriptControl::BackgroundList ? 0 : 1;
}

std::size_t FormState::BoxSlot(ScriptControl box)
{
    Q_ASSERT(IsBox(box));
    return box == ScriptControl::FilledBox ? 0 : 1;
}

std::span<const BackgroundChoice> Backgrounds()
{
    // Static, so the returned span outlives the call.
    static constexpr BackgroundChoice kBackgrounds[] = {
        {u"weiß", clWhite},
        {u"aqua", clAqua},
        {u"gelb", clYellow},
        {u"lindgrün", clLime},
    };
    return kBackgrounds;
}

QStringList BackgroundNames()
{
    QStringList names;
    for (const BackgroundChoice& background : Backgrounds())
        names << QString::fromUtf16(background.entry);
    return names;
}

QString ButtonCaption(ScriptControl button)
{
    switch (button) {
    case ScriptControl::MoveButton: return u"Move"_s;
    case ScriptControl::TurnButton: return u"Turn"_s;
    case ScriptControl::TurnToButton: return u"TurnTo"_s;
    case ScriptControl::RepeatButton: return u"Repeat"_s;
    case ScriptControl::MoveToButton: return u"MoveTo"_s;
    case ScriptControl::TowardsButton: return u"Towards"_s;
    case ScriptControl::PenUpButton: return u"PenUp"_s;
    case ScriptControl::PenDownButton: return u"PenDown"_s;
    case ScriptControl::HomeButton: return u"Home"_s;
    case ScriptControl::CircleButton: return u"Kreis"_s;
    case ScriptControl::TextButton: return u"Text unter Startpunkt setzen"_s;
    case ScriptControl::ClearButton: return u"gesamte Grafik löschen"_s;
    case ScriptControl::StartButton: return u"Start"_s;
    // A control that is not a button has no caption here and yields an empty string.
    default: return QString();
    }
}

QString ShowTurtleCaption()
{
    return u"Turtle zeigen"_s;
}
