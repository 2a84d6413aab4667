// ClipboardIcon: the 20 × 20 picture of the window's "copy to clipboard" button.
//
// A white square with a blue border; inside, the black outline of a window with two panes and a
// red arrow that runs down out of the window and turns right. The left column and the top row
// are transparent (the button shows the panel's cream there).
#pragma once

#include <QImage>

QImage ClipboardIconImage();
