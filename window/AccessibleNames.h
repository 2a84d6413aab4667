// AccessibleNames: what assistive technology (a screen reader, AT-SPI) says for each control of
// the window. Every control that takes focus gets a German name, its caption or the label
// before it, and the drawing area a name and a description of what it shows and does.
#pragma once

class QWidget;

// Names the window's controls, found by their object names.
void NameControlsForAssistiveTechnology(QWidget& window);
