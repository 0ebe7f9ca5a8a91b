#include "state.h"

#include "errors.h"

#include "history/history.h"
#include "kova/kova.h"
#include "wend/wend_sock.h"

namespace kova {

State::State() : secur(&ServiceLogin), manager(std::make_shared<CSessionMgr>()) {
  // The gateway's news replies are filed by the history library.
  WENDSetNewsImporter(&hisImportStockNews);
}

State::~State() {
  // A process that ends without KovaCleanup: stop the threads while their objects still exist.
  if (started.load()) Cleanup(*this);
}

State& S() {
  static State state;
  return state;
}

std::shared_ptr<CSessionMgr> Manager() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.managerMutex);
  return s.manager;
}

std::shared_ptr<CWendSock> FindSession(CWendSock* handle) {
  auto manager = Manager();
  return manager ? manager->Find(handle) : nullptr;
}

bool AccessGranted() { return S().secur.GetToken() == 0; }

}  // namespace kova
