// Placeholder.
#include "Figures.h"
