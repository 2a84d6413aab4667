// FormState: what the workbench's form holds besides the drawing, as data.
//
// Every text field's text, each list's entries with its shown text and selected entry, the
// check boxes and the captions of the labels the handlers write. The handlers read and write
// this state; the window shows it in its widgets and feeds the user's edits into it, and
// quelmo-render and the tests use it without any widget. Controls are named by their role in
// the script language (ScriptControl); the four captions by FormLabel.
//
// The lists are editable: typing completes the text to the first entry that begins with the
// typed characters (case ignored) and selects that entry; deleting characters does not
// complete again; a text that begins no entry, and an empty text, select no entry (index -1)
// while the text stays as typed. The state keeps what the completion needs to tell typing from
// deleting.
#pragma once

#include "CanvasTypes.h"
#include "ScriptCommands.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>

// The labels whose captions the handlers set.
enum class FormLabel : std::uint8_t {
    Heading,        // LabelTurtleWinkel
    Visibility,     // LabelTurtleSichtbar
    Pen,            // LabelTurtleStift
    MousePosition,  // LabelMausPos
};

struct ListState {
    QStringList entries;
    int index = 0;     // the selected entry, -1 for none
    QString text;      // the text shown
    QString typed;     // the part of the text that was typed (before completion)
    QString lastText;  // the text as the completion last saw it

    // The entry `index` is chosen: its text is shown (no entry is, for an index out of range).
    void Select(int entry);
    // `typed` replaces the text as typing does: completed to the first entry it begins, unless
    // it is a deletion from the shown text.
    void Type(const QString& typed);
    // The list shows this entry (or, with -1, this text) as it was, without a change.
    void Show(int entry, const QString& shown);
};

class FormState {
public:
    // A field or list keeps at most this many characters of a text (a line edit's limit).
    static constexpr qsizetype kMaxTextLength = 32767;

    // The texts, entries and boxes the form starts with.
    FormState();

    const QString& Field(ScriptControl field) const { return fields_[FieldSlot(field)]; }
    // Returns true when the text changed.
    bool SetField(ScriptControl field, const QString& text);

    const ListState& List(ScriptControl list) const { return lists_[ListSlot(list)]; }
    ListState& List(ScriptControl list) { return lists_[ListSlot(list)]; }

    bool Box(ScriptControl box) const { return boxes_[BoxSlot(box)]; }
    void SetBox(ScriptControl box, bool checked) { boxes_[BoxSlot(box)] = checked; }

    const QString& Label(FormLabel label) const { return labels_[std::size_t(label)]; }
    void SetLabel(FormLabel label, const QString& caption) { labels_[std::size_t(label)] = caption; }

    static bool IsField(ScriptControl control);
    static bool IsList(ScriptControl control);
    static bool IsBox(ScriptControl control);
    static bool IsButton(ScriptControl control);

private:
    static std::size_t FieldSlot(ScriptControl field);
    static std::size_t ListSlot(ScriptControl list);
    static std::size_t BoxSlot(ScriptControl box);

    std::array<QString, 13> fields_;
    std::array<ListState, 2> lists_;
    std::array<bool, 2> boxes_{};
    std::array<QString, 4> labels_;
};

// The caption of a button (also what its action is called in the title and the undo menu),
// and of the turtle box.
QString ButtonCaption(ScriptControl button);
QString ShowTurtleCaption();

// The background list's entries, in list order, each with the colour it fills the canvas with.
struct BackgroundChoice {
    const char16_t* entry;
    RgbColour colour;
};
std::span<const BackgroundChoice> Backgrounds();
// Their entries' texts, in list order (what a program's `Hintergrund` may name).
QStringList BackgroundNames();
