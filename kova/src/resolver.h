// The packet resolver that the connections hand their replies and real-time packets to.
#pragma once

namespace kova {
// Has the shape of the connections' resolver callback; forwards to zel's resolver.
int Resolve(unsigned long code, void* data, unsigned long length, void* context);
}  // namespace kova
