// The files a save makes beside the file it saves: a temporary file that
// takes the file's place, or a backup of the old text while the file is
// written where it stands. Their names carry the editor's process number,
// so that a later editor knows those that a save cut short (the editor
// killed meanwhile) left behind.
#pragma once

#include <string>

// A name for mkostemp: a hidden temporary file in the directory `dir`.
std::string temptemplate(const std::string& dir);
// A name for mkostemp: a backup of the file `path` in one of the places
// tried in turn (beside it, in the working directory, in the home
// directory); empty when there is no such place.
constexpr int BACKUP_PLACES = 3;
std::string backuptemplate(const std::string& path, int place);

// For a file just read: once per directory, removes the temporary files of
// saves cut short that editors no longer running left in its directory,
// and finds a backup of the file's own old text that such a save left.
// Returns what to tell the user; empty when there is nothing.
std::string leftovers(const std::string& fname);
