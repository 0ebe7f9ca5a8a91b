// AutoWrap: calls a member of an automation object by name.
//
// The automation objects are those of platform/dispatch.h: objects of LibreOffice held by the
// automation helper process, called over its line protocol. How the original contract maps:
// - IDispatch*: platform::IDispatch*, an object the helper holds; VARIANT: platform::VARIANT
//   (empty, integer, double, text, object, array);
// - the member name is UTF-8 text and names a UNO method or property (getCellRangeByName,
//   CharColor), looked up by the helper where the original asked the object for a dispatch id;
//   an unknown name gives DISP_E_UNKNOWNNAME;
// - the count arguments come as an array (not as a variable argument list) and are passed in the
//   order given;
// - kind DISPATCH_PROPERTYPUT sets the property to the one argument (the original's named
//   argument DISPID_PROPERTYPUT); DISPATCH_METHOD calls; DISPATCH_PROPERTYGET reads a property or
//   calls a method;
// - locales play no part; a failure inside the office gives DISP_E_EXCEPTION, a value of the
//   wrong type DISP_E_TYPEMISMATCH, an office or helper that has gone RPC_E_DISCONNECTED.
#pragma once
#include "platform/dispatch.h"
#include "tessel/export.h"

extern "C" {
// E_POINTER for a null object; E_INVALIDARG for a negative count or missing arguments;
// DISP_E_UNKNOWNNAME for a null or empty name; else the call's result. result may be null; it is
// emptied first.
TESSEL_EXPORT HRESULT AutoWrap(int kind, platform::VARIANT* result, platform::IDispatch* object, const char* name,
                               int count, const platform::VARIANT* args);
}
