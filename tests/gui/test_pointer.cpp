// The drawing area on a scaled screen: a pointer position (in layout pixels, fractional there)
// is reported as the canvas pixel under it. A position computed as pixel / scale, a pixel's left
// or top edge, lands on that pixel although the division rounds, at every ratio a screen may
// have; the centre of a pixel lands on it too, and the edge of the next one on the next one.
#include "Canvas.h"
#include "PaintBox.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pressed {
    int x = -1;
    int y = -1;
};

Pressed PressAt(TPaintBox& box, double x, double y)
{
    Pressed pressed;
    box.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, int px, int py) { pressed = {px, py}; };
    const QPointF local(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, local, box.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    return pressed;
}

TEST(PointerPixel, EveryPixelEdgeAndCentreMapsToItsPixelAtEveryRatio)
{
    const double ratios[] = {1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 3, 3.5, 4};
    Canvas canvas(801, 701);
    for (const double ratio : ratios) {
        SCOPED_TRACE(ratio);
        TPaintBox box;
        box.SetCanvas(&canvas, ratio);
        std::vector<int> wrong;
        for (int pixel = 0; pixel < 3300; ++pixel) {
            const Pressed edge = PressAt(box, pixel / ratio, (3299 - pixel) / ratio);
            const Pressed centre = PressAt(box, (pixel + 0.5) / ratio, (3299 - pixel + 0.5) / ratio);
            if (edge.x != pixel || edge.y != 3299 - pixel || centre.x != pixel || centre.y != 3299 - pixel)
                wrong.push_back(pixel);
        }
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels missed, the first " << wrong.front();
    }
}

}  // namespace
