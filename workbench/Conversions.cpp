// Placeholder.
#include "Conversions.h"
