// RIVEZ wire definitions, shared by the protocol client and the quote-server simulator.
//
// - coding.h   big-endian (and the few little-endian) load/store helpers, NUL-padded texts
// - results.h  result codes shared by every library, the server's statuses
// - services.h service numbers, file types, protocol result codes, report and callback codes
// - frame.h    the 44-byte request header, the 20-byte reply header
// - realtime.h the real-time packets: record codes, big-frame layouts
// - records.h  request records (host structs with encoders) and reply records (wire blocks
//              with field offsets)
// - requests.h payload layouts of the requests with a body of their own
// - gwy.h      the gateway text exchange headers
//
// Nothing here allocates or reads beyond the sizes it names; every decoder takes a buffer of the
// record's size.
#pragma once
#include "rivez/coding.h"
#include "rivez/frame.h"
#include "rivez/gwy.h"
#include "rivez/quote.h"
#include "rivez/realtime.h"
#include "rivez/records.h"
#include "rivez/requests.h"
#include "rivez/results.h"
#include "rivez/services.h"
