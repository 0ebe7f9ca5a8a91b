// Filling a stock's history file from the server off the GUI thread. Each fill opens a session
// with the connect settings of the login, runs FillHistory with KovaGetHistoryEx, closes the
// session and then calls `done` on the GUI thread (through the receiver's event loop; nothing is
// called when the receiver is gone). Fills run one at a time, so two charts never append to one
// file together.
#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

namespace pelicart::analysis {

// done(result): 0, or the session API's result of the failed open or request.
void StartHistoryFill(const std::string& dir, const std::string& code, int period, QObject* receiver,
                      std::function<void(int result)> done);

// Waits for every fill started so far (application exit, tests).
void WaitForHistoryFills();

}  // namespace pelicart::analysis
