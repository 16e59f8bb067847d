// Finding and ending the running maker applications of the current user, through /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace uninstall {

// Which processes count as running makers.
struct MakerSearch {
    // The executable's file name, compared exactly (case matters).
    std::string exeName = "QBKMaker";
    // When set, only the children of this process count (tests keep to their own children).
    std::optional<pid_t> parent;
    // How long a maker may take to end after SIGTERM before it gets SIGKILL.
    std::chrono::milliseconds grace{2000};
};

// Processes of the current user, still running (not ended, not waiting to be reaped), whose
// executable's file name is search.exeName: the name of the file /proc/PID/exe points to,
// or, where that link cannot be read, the process's command name.
std::vector<pid_t> FindRunningMakers(const MakerSearch& search);

// Sends SIGTERM to every running maker, waits up to search.grace for them to end, and sends
// SIGKILL to each one still running then. Answers how many were found.
std::size_t EndRunningMakers(const MakerSearch& search);

}  // namespace uninstall
