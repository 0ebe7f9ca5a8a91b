// The shape of a login check the security manager asks.
#pragma once

// host, port, timeout (seconds), user, password -> 0 when the server accepts the login.
typedef int (*SECUAUTHENFN)(const char* host, int port, int timeout, const char* user, const char* password);
