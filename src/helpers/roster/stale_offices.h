#pragma once
// Every run of the helper keeps its office's profile, pid file and log in a run folder of its
// own under one root in the temporary folder. A helper that was killed leaves its run folder
// behind (and, had its office survived, that office); the next helper clears them away.
#include <QString>

#include <sys/types.h>

namespace roster {

// <temp>/veltrino-roster-<uid>: the root of every run folder of this user.
QString runRoot();
// The run folder of the helper with that process id.
QString runFolderFor(pid_t helperPid);
// The run folder's file that holds the office's process id.
QString officePidFile(const QString& runFolder);

// Ends the offices of helpers that no longer run (by their recorded process id, and only when
// that process is still an office of that run folder) and removes their run folders.
// Gives the number of run folders cleared.
int clearStaleRuns();

// True when the lock file's owner is an office of a run folder of ours whose helper is gone:
// such a lock was left by a killed office and guards nothing.
bool isStaleLockOfOurs(const QString& lockFileText);

} // namespace roster
