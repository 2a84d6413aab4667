// AccessibleNames: what assistive technology (a screen reader, AT-SPI) says for each control of
// the window. Every control that takes focus gets a German name, its caption or the label
// before it, and the drawing area a name and a description of what it shows and does.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// Names the window's controls, found by their object names.
void NameControlsForAssistiveTechnology(QWidget& window);

// What the drawing area is and what it shows now: the turtle's place (canvas pixels, the origin
// at the top left), its heading and pen as the status group says them, how many moves drew, and
// the action that draws now (`drawing`) or drew last, if any.
QString DrawingAreaDescription(double x, double y, const QString& heading, const QString& pen, std::uint64_t moves,
                               const QString& action = {}, bool drawing = false);
