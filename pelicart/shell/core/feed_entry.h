// Entering the real-time feed for the logged-in user (the download thread's step 6, also used to
// enter again after a lost feed): KovaSysLogin with the server account, then KovaEnterTrade, or
// KovaEnterTradeEx when the server setting asks for multicast, with the 20-byte account and
// source texts, the 20-byte login record, the login-type character and the service-level byte
// (1 for level "1", else 5). Runs on a worker thread: it waits on the network.
#pragma once
#include <string>

#include "platform/window.h"

namespace pelicart {

struct FeedTarget {
  std::string host = "127.0.0.1";
  int port = 7400;
  int timeout = 60;
  bool multicast = false;
  std::string group;
  int groupPort = 0;
  std::string serverAccount, serverPassword;  // for KovaSysLogin
  std::string account;                         // user text of the registration
  std::string source;                          // password text of the registration
  std::string level = "5";
  char loginType = 'A';
};

// The target of the user record and the configured server of its server index.
FeedTarget CurrentFeedTarget();

// 0, or the failing call's result; *error gets a short description when given.
int EnterFeed(const FeedTarget& target, platform::HWND reportWindow, unsigned reportMessage, std::string* error);

}  // namespace pelicart
