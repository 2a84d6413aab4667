// DrawingCopy: the drawing area's picture alone on the clipboard (Ctrl+C where no field has
// text selected, "Zeichnung kopieren" in the panel's menu).
//
// The picture is the canvas at its device pixels, exactly as the drawing area shows it (the
// turtle's sprite included when it is shown), offered as an image and as PNG bytes, so that
// programs asking for either get the same pixels. The panel's clipboard button, which copies
// the window's client area, is another action.
#pragma once

class Canvas;
class QImage;
class QMimeData;

// The clipboard's content for a picture: image data and "image/png".
QMimeData* PictureMimeData(const QImage& picture);

// Replaces the clipboard's content with the canvas's picture.
void CopyDrawing(const Canvas& canvas);
