// WorkbenchView: what the workbench core needs of a window that shows it.
//
// The core (Workbench, its DrawingSession) runs without one: quelmo-render, the fuzz harness
// and the tests give none, and then nothing is shown and no events are processed while a
// drawing runs. The window implements it.
#pragma once

class QString;

class WorkbenchView {
public:
    virtual ~WorkbenchView() = default;

    // The window's title (what is drawn, how far, stopped).
    virtual void ShowTitle(const QString& title) = 0;
    // A busy pointer over the application while a long drawing runs.
    virtual void ShowBusy(bool busy) = 0;
    // Shows the part of the drawing that changed since it was last shown (now: painted at once,
    // else at the next paint), and the form's state as it is.
    virtual void ShowDrawing(bool now) = 0;
    // Shows the form's state (fields, lists, boxes, captions) after a change outside a drawing.
    virtual void ShowForm() = 0;
    // Lets the window answer the system while a drawing runs, with user input dropped; Esc
    // calls the session's StopByUser.
    virtual void ProcessEvents() = 0;
    // Closes the window (queued: never inside the code that was drawing).
    virtual void Close() = 0;
};
