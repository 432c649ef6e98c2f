// Replacing a whole file in one step, for files that other processes read at any moment
// (session tables, desktop entries, lists shared with the desktop).
#pragma once

#include <string>
#include <string_view>

namespace quarvel::platform {

// Writes `content` to a new uniquely named sibling of `hostPath`, then renames it over
// `hostPath`: a reader meets the old file or the new one, never part of one, and two writers
// never share a temporary. A file that is replaced keeps its permissions; a new one gets those
// the umask leaves. The data is not forced to the disk. False when a step fails; the temporary
// is removed then and the target is as it was.
bool ReplaceFileContent(const std::string& hostPath, std::string_view content);

// The same in steps, for content written bit by bit: OpenReplacement creates the sibling
// (its name goes to `temporary`) and gives its descriptor, open for reading and writing, -1
// on failure; the caller writes and closes it, then CommitReplacement renames it over
// `hostPath`, giving it the permissions of the file it replaces. On failure the caller
// removes the sibling.
int OpenReplacement(const std::string& hostPath, std::string& temporary);
bool CommitReplacement(const std::string& temporary, const std::string& hostPath);

}  // namespace quarvel::platform
