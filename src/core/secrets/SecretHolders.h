// Which of the user's running programs hold a secret of this session too: the secret finding
// of the session names them, by number and name and never by value.
#pragma once

#include "core/model/EnvModel.h"
#include "platform/ProcessTable.h"

#include <sys/types.h>

// At most this many processes are read, and this many named on a finding ("and N more").
constexpr size_t kSecretHolderProcesses = 512;
constexpr size_t kSecretHoldersNamed = 8;

// For each variable of the User section with a secret-in-environment finding, adds to its
// message the processes of uid (this process left out) whose environment at start holds a
// variable of that name. Reads nothing when the section holds no secret.
void NoteSecretHolders(EnvTree& tree, uid_t uid, long selfPid,
                       const ProcessTableOptions& options = ProcessTableOptions());
