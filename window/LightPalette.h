// LightPalette: the light palette the main window is drawn in, whatever the desktop's palette.
//
// The panel's cream, light-blue and yellow backgrounds and its coloured captions were chosen
// against light buttons and white fields; under a dark desktop palette the buttons and fields
// would turn dark grey under the same dark captions. The main window therefore pins every role
// of its palette to these light colours (Qt's own light default), so its look and its contrast
// stay the same in every palette; windows of their own (the editor, help, dialogs) follow the
// desktop.
#pragma once

#include <QPalette>

QPalette LightPalette();
