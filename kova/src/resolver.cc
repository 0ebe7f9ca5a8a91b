/*
 * Adapts zel's static resolver to the connections' callback shape, and lets C callers attach a zel
 * notifier or detach it by passing null.
 */
#include "resolver.h"

#include "kova/kova.h"
#include "zel/zel.h"

namespace kova {
int Resolve(unsigned long code, void* data, unsigned long length, void* context) {
  return CZelResolver::ZelResolver(code, data, length, context);
}
}  // namespace kova

extern "C" {
void KovaAttachZelNotifier(KOVANOTIFIER notifier) { CZelResolver::AttachNotifier(notifier); }
void KovaDetachZelNotifier() { CZelResolver::AttachNotifier(nullptr); }
}
