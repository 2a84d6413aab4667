#include "ScreenFit.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ScreenFit ScreenFit::For(const QRect& available, const QMargins& frame, int scrollBarWidth)
{
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    ScreenFit fit;
    fit.client = QSize(kClientWidth, kClientHeight);
    fit.drawing = QSize(kDrawingWidth, kDrawingHeight);
    fit.panelWidth = kPanelWidth;
    if (roomWidth >= kClientWidth && roomHeight >= kClientHeight)
        return fit;

    fit.panelScrolls = roomHeight < kClientHeight;
    const int height = std::min(roomHeight, kClientHeight);
    fit.panelWidth = kPanelWidth + (fit.panelScrolls ? scrollBarWidth : 0);
    // The largest whole percentage whose drawing area fits the room beside the panel and the
    // window's height, so that the title says exactly what is shown.
    const int byWidth = (roomWidth - fit.panelWidth) * 100 / kDrawingWidth;
    const int byHeight = height * 100 / kDrawingHeight;
    fit.percent = std::clamp(std::min(byWidth, byHeight), kMinPercent, 100);
    // Rounded up, so that the last canvas row and column keep their part of the area.
    if (fit.percent < 100)
        fit.drawing = QSize((kDrawingWidth * fit.percent + 99) / 100, (kDrawingHeight * fit.percent + 99) / 100);
    fit.client = QSize(fit.panelWidth + fit.drawing.width(), std::max(height, std::min(fit.drawing.height(), kClientHeight)));
    return fit;
}

QString ScreenFit::TitleNote() const
{
    if (percent >= 100)
        return {};
    return u" – verkleinert auf %1 %"_s.arg(percent);
}
