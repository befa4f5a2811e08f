// The one atomic writer of the program lives in common (the INI layer below this module uses
// it too); this header is where the file-work code takes it from.
#pragma once

#include "common/atomicfile.h"
