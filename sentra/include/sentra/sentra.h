// sentra: the security manager (CSecurMgr) that the session API asks before it lets a caller into
// the feed. See sentra/secur_mgr.h for the contract.
#pragma once
#include "sentra/secur_mgr.h"
