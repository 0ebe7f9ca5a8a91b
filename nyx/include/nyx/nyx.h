// nyx: the socket classes over POSIX sockets.
//
// CWinSock owns one IPv4 socket; CSyncSock adds blocking transfers with a time-out of whole
// seconds (0 = no limit); CWinSockException is the one error type. Every failure throws: the
// number is errno (with strerror's text) for a system failure, or one of the layer's own numbers
// (258 time-out, 1247 already open, 87 bad argument, 8 out of memory, 11001 host not found).
// A peer that closes during Read is a failure (ECONNRESET), never a short count.
#pragma once
#include "nyx/exception.h"
#include "nyx/sync_sock.h"
#include "nyx/win_sock.h"
