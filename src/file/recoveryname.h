// Where the recovery data of an edited file lives, and whose it is. A
// file's recovery data is named after its canonical path (escaped, so that
// two files never share a name); a second session on the same file, while
// the first one's data stays, takes the next of a few numbered variants.
#pragma once

#include <string>

#include "file/journal.h"

constexpr int RECOVERY_VARIANTS = 16;  // recovery files one edited file may have

// The recovery file of variant v (0 to RECOVERY_VARIANTS - 1) of a file.
std::string recoveryfile(const std::string& target, int variant);
// This editor as the owner of recovery data for the file.
RecoveryOwner ownerfor(const std::string& target);
// Whether recovery data was written by this editor.
bool ownedhere(const RecoveryOwner& owner);
// Whether the editor that wrote recovery data still runs on this machine:
// the same process (by its start time), and an editor.
bool owneralive(const RecoveryOwner& owner);
// Whether a temporary file of the state directory was left by an editor
// that is gone, and may go.
bool temporaryleft(const std::string& name);
