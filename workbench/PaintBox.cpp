// Placeholder.
#include "PaintBox.h"
