// AccessibleInterfaces: how this program's windows and controls present themselves to assistive
// technology (a screen reader over AT-SPI) where Qt's defaults would mislead.
//
// The main window is a plain widget, which Qt presents as a filler: it is presented as a frame,
// so its title (progress, "Zeichnung abgebrochen") is read as a window's title; the panel as a
// panel. Qt names a list (combo box) on X11 by its current entry ("weiß"): here a list with an
// accessible name is read by that name, its entry being its value, so voice control and a
// screen reader find it by its label.
#pragma once

#include <QStringList>

class QSpinBox;
class QWidget;

// Installs the interfaces once; later calls do nothing. Call before the first control exists.
void InstallAccessibleInterfaces();

// Gives splitters, their handles, the panes in them and toolbar buttons that have no name one
// made from what they hold (the names of the panes, a pane's label), so nothing that shows is
// read out as a bare role.
void NameUnnamedParts(QWidget& window);

// A spin box reports its number as its value; where it shows a word instead ("alle" for 0), its
// description says what it shows, so a screen reader reads the word, not the 0. Call after
// every change of its value.
void DescribeShownValue(QSpinBox& box);

// The list of a checker's messages is named `caption`, and while it holds messages its name
// also says how many and the newest one; the name changes (and is announced) only when a
// message appears that was not there before or the list empties, not at every check.
void AnnounceNewErrors(QWidget& list, const QString& caption, const QStringList& messages);
