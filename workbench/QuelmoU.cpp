// Placeholder.
#include "QuelmoU.h"
