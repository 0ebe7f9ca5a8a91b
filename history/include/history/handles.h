// The handle types of the history library, for headers that pass handles on.
#pragma once
#include <stdint.h>

typedef uint32_t HISTABLE;
typedef uint32_t HISNEWS;
