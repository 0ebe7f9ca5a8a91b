// wend: the RIVEZ protocol client.
//
// A CWendSock is one TCP connection to the quote server (or the UDP socket of a multicast feed).
// Every request writes the 44-byte header (rivez/frame.h) and a payload, and reads the 20-byte reply
// header and the payload, Huffman-decoded when the reply says so. One exchange runs at a time per
// connection (the request lock); real-time reads take the same lock.
//
// Kinds of request:
// - W (the generic exchange): returns the server's status unchanged, does not check the echoed
//   service type, posts progress reports while the payload arrives when a destination window is
//   set, and hands the decoded payload to the caller (a malloc'd buffer the caller frees with
//   free(); its length is the number of bytes it holds) or to the resolver callback. A socket
//   failure is caught: a 0x30001 report goes to the window and the error number is returned.
// - S: runs the exchange itself; "type checked" methods return 0x17D10000 for a reply of another
//   service, "status shifted" ones return a status n as (n | 0x1000) << 16. Socket failures are
//   thrown as CWinSockException unless a method says it catches them.
//
// Result codes: 0 success; 1 to 0xFFFF a socket error number (258 time-out, 8 no memory or a
// reply larger than 64 MiB, 87 a missing argument); 0x10010000 a payload that does not decode to
// its announced length; 0x17D10000 a reply of another service; 0x17D90000 an unknown compression.
#pragma once
#include "rivez/rivez.h"
#include "wend/report.h"
#include "wend/wend_sock.h"
