#include "ClipboardIcon.h"

#include "Canvas.h"

#include <QColor>

namespace {

void HLine(QImage& image, int x1, int x2, int y, QRgb colour)
{
    for (int x = x1; x <= x2; ++x)
        image.setPixel(x, y, colour);
}

void VLine(QImage& image, int x, int y1, int y2, QRgb colour)
{
    for (int y = y1; y <= y2; ++y)
        image.setPixel(x, y, colour);
}

void Frame(QImage& image, int x1, int y1, int x2, int y2, QRgb colour)
{
    HLine(image, x1, x2, y1, colour);
    HLine(image, x1, x2, y2, colour);
    VLine(image, x1, y1, y2, colour);
    VLine(image, x2, y1, y2, colour);
}

}  // namespace

QImage ClipboardIconImage()
{
    const QRgb white = ToQRgb(clWhite);
    const QRgb blue = ToQRgb(clBlue);
    const QRgb black = ToQRgb(clBlack);
    const QRgb red = ToQRgb(clRed);

    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    // The white square with its blue border, right of the transparent column, below the row.
    for (int y = 1; y < 20; ++y)
        HLine(image, 1, 19, y, white);
    Frame(image, 1, 1, 19, 19, blue);

    // A window: outline, title bar, and a divider making two panes.
    Frame(image, 4, 3, 16, 12, black);
    HLine(image, 4, 16, 5, black);
    VLine(image, 10, 5, 12, black);

    // The arrow: down from the left pane, out of the window, then to the right.
    VLine(image, 7, 8, 16, red);
    VLine(image, 8, 8, 16, red);
    HLine(image, 7, 15, 16, red);
    HLine(image, 7, 15, 15, red);
    // Arrowhead pointing right.
    VLine(image, 16, 13, 18, red);
    VLine(image, 17, 14, 17, red);
    VLine(image, 18, 15, 16, red);

    return image;
}
