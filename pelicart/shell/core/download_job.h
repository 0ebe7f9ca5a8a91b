// The start-up download, run on its own thread after the web login succeeded:
//   1 progress 0 (connecting)            6 enter the feed (TCP, or TCP + multicast)
//   2 read the server settings           7 open the download session (reports to `window`)
//   3 KovaStartup                        8 the directory files and the shell's tables
//   4 KovaSysLogin                       9 close the download session
//   5 attach the notifier
// A failure gives the message the login box shows (DOWNLOAD_TREAD/CONNECT_ERR or CREATESYSDOC_ERR
// followed by the step name). Cancel is checked between steps: the job then leaves what it entered
// and returns at once with `cancelled` set.
#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "feedlink/directory_files.h"
#include "kova/kova.h"
#include "platform/window.h"

namespace pelicart {
struct DownloadStep {
  int index = 0;          // 1..9
  std::string textKey;    // DOWNLOAD_TREAD key of the step's text (SERVER_CONNECTING, ...)
  std::string name;       // the step's own name (BServerStartup, DownLoadSystemFile, ...)
};

struct DownloadResult {
  bool ok = false;
  bool cancelled = false;
  std::string message;  // on failure: what the box shows
};

struct DownloadJob {
  platform::HWND window = nullptr;  // the login box: kova's download reports arrive as reportMessage
  unsigned reportMessage = 0x401;
  KOVANOTIFIER notifier = nullptr;
  std::function<void(const DownloadStep&)> onStep;  // called on the job's thread
  const std::atomic<bool>* cancel = nullptr;

  DownloadResult Run();
};

// True when the first blank-separated token of the file's first line is the date ("%ld"); the
// console monitor's check, shared through feedlink.
using feedlink::DirectoryFileCurrent;
// The step "DownLoadSystemFile": downloads stale stk000/001/002.dat over the session.
bool DownloadSystemFiles(CWendSock* session);
// Leaves the feed and logs out, as the application does at exit; safe when nothing was entered.
void LeaveServer(CWendSock*& session);
}  // namespace pelicart
