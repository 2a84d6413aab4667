// History: undo and redo of the window's actions.
//
// Each action of the window (one handler run that changed anything) is one step. A step keeps
// what the action changed, not a copy of everything: the pixels of the rectangle it drew in
// (the old ones while it can be undone, the new ones once undone), and the turtle's state and
// the window's texts before and after. Undo puts back the old pixels exactly and hands back
// the state before; redo the reverse. A new step drops the steps that were undone.
//
// The canvas's drawing record goes back and forth with the pixels. A step notes the record's
// position before the action: undo cuts the record back there and keeps the cut-off tail for
// redo, which appends it again. An action that restarted the record (a fill of the whole
// canvas: clearing, a new background) keeps the record it replaced instead, and undo and redo
// exchange the two.
//
// Memory is bounded: at most kMaxSteps steps and kMaxBytes of pixels and kept records; the
// oldest steps go first.
#pragma once

#include "DrawingRecord.h"
#include "UCTurtleK.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <deque>
#include <optional>

class Canvas;

// What the window shows besides the drawing: the start-point fields, the status labels, the
// caption field, the turtle box, the background list's entry and the delay field.
struct WindowTexts {
    QString xStart;
    QString yStart;
    QString heading;
    QString visibility;
    QString pen;
    QString caption;
    bool showTurtle = false;
    int background = 0;
    QString backgroundText;
    QString delay;

    bool operator==(const WindowTexts&) const = default;
};

// One side of a step: the state the window returns to.
struct WindowSide {
    TurtleState turtle;
    WindowTexts texts;
};

class History {
public:
    static constexpr qsizetype kMaxBytes = qsizetype{256} * 1024 * 1024;
    static constexpr int kMaxSteps = 1000;

    // Recording on (the default) or off (for measuring what it costs).
    void SetRecording(bool on) { enabled_ = on; }

    // Before an action: notes the picture (a shallow copy; the canvas copies its pixels only
    // if the action draws) and the state.
    void Begin(Canvas& canvas, const WindowSide& before);
    // After it: keeps a step named `name` if anything changed. Returns false when the action
    // changed nothing: no pixel, no part of the drawing record, no text of the window, nothing
    // of the turtle that a later command would act on (TurtleState::SameEffect). Without
    // recording it cannot tell and returns true.
    bool End(const QString& name, Canvas& canvas, const WindowSide& after);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    QString UndoName() const { return CanUndo() ? undo_.back().name : QString(); }
    QString RedoName() const { return CanRedo() ? redo_.back().name : QString(); }

    // Puts the canvas back and returns the state to show; nothing when there is no step.
    std::optional<WindowSide> Undo(Canvas& canvas);
    std::optional<WindowSide> Redo(Canvas& canvas);

    int Steps() const { return static_cast<int>(undo_.size() + redo_.size()); }
    qsizetype Bytes() const { return bytes_; }
    // The bytes its steps hold, counted afresh from every step (Bytes() is the running sum that
    // every change of a step keeps up to date, and that the bound is tested against).
    qsizetype CountBytes() const;

private:
    struct Step {
        QString name;
        QRect rect;
        QImage pixels;  // the other side's pixels of rect
        WindowSide before;
        WindowSide after;
        DrawingRecord::Position recordAt;  // the record's length before the action
        bool restarted = false;            // the action started the record afresh
        // Restarted: the other side's whole record. Otherwise, while undone: the tail that
        // the action added after recordAt.
        std::optional<DrawingRecord> record;

        qsizetype Bytes() const;
    };

    void Swap(Canvas& canvas, Step& step, bool undo);
    // Moves the newest step of `from` to `to`, swapping its pixels with the canvas's; returns
    // the side to show (before the step for undo, after it for redo).
    std::optional<WindowSide> Take(Canvas& canvas, std::deque<Step>& from, std::deque<Step>& to, bool undo);
    void Trim();

    std::deque<Step> undo_;
    std::deque<Step> redo_;
    qsizetype bytes_ = 0;
    QImage picture_;  // the picture before the running action
    WindowSide before_;
    DrawingRecord::Position recordAt_;  // the record's position before it
    bool recording_ = false;
    bool enabled_ = true;
};
