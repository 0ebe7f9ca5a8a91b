/*
 * Checks the object, then the name, then the count and arguments, and only then copies the
 * arguments into a vector and passes them to Invoke, so a rejected call never reaches the helper
 * and the result is emptied first in every case.
 */
#include "tessel/autowrap.h"

#include <vector>

extern "C" HRESULT AutoWrap(int kind, platform::VARIANT* result, platform::IDispatch* object, const char* name,
                            int count, const platform::VARIANT* args) {
  if (result) *result = platform::VARIANT();
  if (!object) return E_POINTER;
  if (!name || !*name) return DISP_E_UNKNOWNNAME;
  if (count < 0 || (count > 0 && !args)) return E_INVALIDARG;
  const std::vector<platform::VARIANT> copied(args, args + count);
  return object->Invoke(name, kind, copied, result);
}
