// The utility library: the adaptive Huffman codec of the wire (huffman.h) and small helpers for
// Big5 text, price ticks, memory blocks and the application's files (helpers.h), and the
// automation call wrapper (autowrap.h).
#pragma once
#include "tessel/autowrap.h"
#include "tessel/helpers.h"
#include "tessel/huffman.h"
