// Placeholder; the engine replaces it.
#include "UCTurtleK.h"
