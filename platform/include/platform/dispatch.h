// Component automation: objects of an outside application, called by member name.
//
// The automation server is a helper process (share/automation/calc_link.py, run by Python 3 with
// the `uno` module) that starts LibreOffice with a private temporary profile, visible when a
// display exists and the office has a window-system plugin (the "nogui" build has none), headless
// otherwise, and connects to it over a local UNO pipe. This process
// talks to the helper over a socket pair joined to its stdin and stdout, one JSON object per line
// (automation_json.h); an IDispatch is the id of an object the helper holds.
//
// StartAutomationServer returns the root object (members: Desktop, Visible, newDocument(kind),
// documents(), terminate()). Every other object comes back from Invoke. The helper and the office
// end when the last IDispatch of the server is gone (the office is quit, killed when it does not
// quit within a few seconds, and its profile removed), or when the office ends by itself.
//
// Results are HRESULT codes: S_OK, or one of the failures below. A call that gets no answer within
// the call time-out counts as a lost server: that call and every later one fail.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/variant.h"

typedef int32_t HRESULT;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
inline constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);  // the server is gone
inline constexpr HRESULT RPC_E_TIMEOUT = static_cast<HRESULT>(0x8001011F);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005);  // could not start

// Call kinds (combinable: METHOD | PROPERTYGET calls a method or reads a property).
inline constexpr int DISPATCH_METHOD = 1;
inline constexpr int DISPATCH_PROPERTYGET = 2;
inline constexpr int DISPATCH_PROPERTYPUT = 4;

namespace platform {
class AutomationLink;

class PLATFORM_EXPORT IDispatch {
 public:
  IDispatch(std::shared_ptr<AutomationLink> link, int64_t id);
  // Releases the object in the server (when it still runs).
  ~IDispatch();
  IDispatch(const IDispatch&) = delete;
  IDispatch& operator=(const IDispatch&) = delete;

  // Calls the member `name` with the arguments in the order given. A put takes one argument,
  // the new value. The result (when result is not null) is the member's value or return value.
  HRESULT Invoke(const std::string& name, int kind, const std::vector<VARIANT>& args, VARIANT* result);
  // False once the server or the office it drives has ended; no round trip.
  bool ServerAlive() const;
  int64_t id() const { return id_; }
  const AutomationLink* link() const { return link_.get(); }

 private:
  std::shared_ptr<AutomationLink> link_;
  int64_t id_;
};

struct AutomationOptions {
  // The helper's command line; empty: the shipped helper under a Python 3 that has `uno`
  // ($PELICART_PYTHON, else /usr/bin/python3, else python3 on the PATH).
  std::vector<std::string> command;
  // Attach to the office listening on this UNO pipe instead of starting one (it is left running).
  std::string attachPipe;
  int startSeconds = 120;  // until the helper reports it is ready
  int callSeconds = 30;    // for the answer to one call
  // The longest line taken from the helper; a longer one ends the link (it cannot be resynchronised).
  size_t maxLineBytes = size_t{64} << 20;
};

// Starts the helper (and through it the office) and returns the root object. CO_E_SERVER_EXEC_FAILURE
// when the helper cannot be started or reports that the office did not start; RPC_E_TIMEOUT when
// it is not ready in time (it is then stopped).
PLATFORM_EXPORT HRESULT StartAutomationServer(const AutomationOptions& options, std::shared_ptr<IDispatch>* root);
// The shipped helper script: $PELICART_SHARE/automation/calc_link.py, else share/pelicart beside
// the installed libraries, else the source tree's share/; "" when none exists.
PLATFORM_EXPORT std::string AutomationHelperPath();
}  // namespace platform
