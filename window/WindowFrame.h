// WindowFrame: the frame the window manager gives the main window.
#pragma once

class QWidget;

// Asks the window manager for a frame with a close button only. The window's flags already ask
// for no minimise and no maximise (Motif hints), and its fixed size rules out resizing; most
// managers follow that. Openbox leaves minimise on every window but toolbars and menus, so under
// it the window is announced as a toolbar (with "normal" after it). Call before the window is
// first shown; does nothing off X11.
void AskForCloseOnlyFrame(QWidget& window);
