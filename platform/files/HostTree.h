// Folder trees on host paths, for work that must reach every entry the file system holds
// whatever its name: host names are bytes (UTF-8 as a rule, but not necessarily valid), which
// the 8-bit texts of the Windows path model cannot always carry. Nothing here follows a
// symbolic link: a link is an entry of its own, never entered.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace quarvel::platform {

// What an entry is, seen without following links.
enum class HostEntryKind {
  kFolder,
  kFile,     // a regular file
  kLink,     // a symbolic link, whatever it points to
  kSpecial,  // a FIFO, a device or a socket: never to be opened by a transfer
};

// Visits the entries of a host folder ("." and ".." left out) in the file system's order;
// `visit` returns false to stop. False when the folder cannot be read.
bool ForEachHostEntry(const std::string& folder,
                      const std::function<bool(const char* name, HostEntryKind kind)>& visit);

// Number of entries below a folder at any depth: everything that is not a folder, and with
// `foldersToo` the folders as well. Links are counted, never entered.
int CountHostEntries(const std::string& folder, bool foldersToo);

// Deletes everything in a folder (links removed themselves, never what they point to), then
// with `removeFolder` the folder itself. True when all of it went.
bool DeleteHostTree(const std::string& folder, bool removeFolder);

// Device and inode of a folder (links followed); false when it cannot be read.
bool HostFolderIdentity(const std::string& folder, dev_t& device, ino_t& inode);

// True when every component of `path` from the last component of `root` down is either no
// link or a link owned by the running user or by root: the rule the kernel applies to links
// in shared folders, so that a link planted by someone else never redirects our writes.
// Components that do not exist yet are fine. `path` must lie below `root` (or be it).
bool LinksOwnedByUserOrRoot(const std::string& root, const std::string& path);

// Text of an error number, for the person told what stayed behind.
std::string ErrorText(int error);

}  // namespace quarvel::platform
