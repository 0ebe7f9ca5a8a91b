// Child processes of the end-to-end tests. The child dies with the test process (parent-death
// signal), so a crashed test never leaves a program behind.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// Starts program with args; its standard output goes to outputPath and its standard error to
// errorPath (both appended; an empty errorPath means outputPath), its standard input is
// /dev/null. Extra environment entries "NAME=value" are added. -1 on failure.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& outputPath,
            const std::string& errorPath = "", const std::vector<std::string>& environment = {});
// Waits up to `milliseconds` for the child to end; its wait status, or -1 when it is still running.
int WaitExit(pid_t pid, int milliseconds);
// SIGKILL and reap.
void KillAndReap(pid_t pid);

// A whole file, or "" when it cannot be read.
std::string ReadText(const std::string& path);

}  // namespace e2e
