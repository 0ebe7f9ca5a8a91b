// The day's directory files (sys/stk000.dat, stk001.dat, stk002.dat in the application home).
// A file is current when it exists and the first blank-separated token of its first line is the
// date the server announced for it (its parameters, read from the store); otherwise it is
// downloaded on the session.
#pragma once
#include <string>

class CWendSock;

namespace feedlink {

// True when the file exists and its first token equals `serverDate` written in decimal.
bool DirectoryFileCurrent(const std::string& path, long serverDate);
// Downloads every directory file that is not current. 0, or the result of the first download
// that failed (its file name in *failed when given).
int RefreshDirectoryFiles(CWendSock* session, std::string* failed = nullptr);

}  // namespace feedlink
