// The packet resolver: CZelResolver (zel/resolver.h), its notify record and codes (zel/notify.h)
// and the records its messages point to (zel/frames.h).
#pragma once
#include "zel/frames.h"
#include "zel/notify.h"
#include "zel/resolver.h"
