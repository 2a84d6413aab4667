/*
 * Offers a canvas picture to the clipboard as MIME data in two forms, encoded PNG bytes and a
 * plain image.
 */
#include "DrawingCopy.h"

#include "Canvas.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>

QMimeData* PictureMimeData(const QImage& picture)
{
    auto* data = new QMimeData;
    // One image pixel per device pixel, whatever ratio the canvas is shown at.
    QImage image = picture;
    image.setDevicePixelRatio(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // If encoding fails, the PNG entry is left out and the image alone is offered.
    if (writer.write(image))
        data->setData(QStringLiteral("image/png"), png);
    data->setImageData(image);
    return data;
}

void CopyDrawing(const Canvas& canvas)
{
    // The clipboard takes ownership of the data.
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(canvas.Image()));
}
