#pragma once

#include <optional>
#include <string>

// Where the file manager keeps the class files it downloads: the documents folder, under a
// name made from the server's "name" that can never leave that folder, one file per file id.
// Which file id went under which name is recorded beside (written atomically), so two files of
// the same name from different rows each keep their own ("name (2).ext" for the second) and a
// file downloaded again replaces only itself. The download's temporary file is keyed by the
// file id, in a folder of the caches, so an interrupted download resumes.
namespace DownloadedFiles {

// The base name of the server's name, made safe: no folder part, no control characters, no
// leading dot or space, at most 200 bytes (the ending kept). A name that leaves nothing usable
// takes the file id (made safe the same way), and failing that "file".
std::string safeName(const std::string& serverName, const std::string& fileId);

// The path the download of that file goes to: the one the file already has, else a free name
// in the documents folder (numbered when taken), recorded for the file id from now on.
std::string destinationFor(const std::string& fileId, const std::string& serverName);
// The download's temporary file for that file id.
std::string temporaryFor(const std::string& fileId);
// The file of that id on this device, if it is there: the recorded one, else the safe name of
// the server's name (a file from before the record, or downloaded by an earlier install).
std::optional<std::string> localFile(const std::string& fileId, const std::string& serverName);

}  // namespace DownloadedFiles
