// Private to the transfer jobs: the folders a walk must never descend into, and the top of the
// destination tree it writes.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/HostTree.h"
#include "transfer/TransferJobs.h"

namespace quarvel {

// A walk never descends into the destination tree it is filling (a destination inside the
// source would otherwise be walked while it grows), nor into the shared data folder (a program
// folder around it would otherwise move the shared content again). Folders are compared as
// files on disk (device and inode), so spellings and links do not matter.
class TransferJobs::WalkGuard {
 public:
  WalkGuard(std::string destination, std::string sharedFolder)
      : destination_(std::move(destination)), shared_(std::move(sharedFolder)) {
    // The destination may appear only during the walk; it is looked for again until then.
    KnowDestination();
    sharedKnown_ = platform::HostFolderIdentity(shared_, sharedDevice_, sharedInode_);
  }

  // True when the folder at host path `folder` must not be entered.
  bool Excludes(const std::string& folder) const {
    dev_t device;
    ino_t inode;
    if (!platform::HostFolderIdentity(folder, device, inode)) return false;
    if (sharedKnown_ && device == sharedDevice_ && inode == sharedInode_) return true;
    return KnowDestination() && device == destinationDevice_ && inode == destinationInode_;
  }

  // The destination is being filled under the hidden name `building` until it gets its own: the
  // walk must not enter that folder either (it keeps its identity when renamed).
  void Building(const std::string& destination, const std::string& building) const {
    if (destination == destination_) {
      destinationKnown_ =
          platform::HostFolderIdentity(building, destinationDevice_, destinationInode_);
    }
  }

  // The folder from which links on the way to a destination folder are checked: the shared
  // data folder when the destination lies inside it, else the destination's own top.
  const std::string& TrustRoot() const {
    const bool inside =
        destination_.size() >= shared_.size() &&
        destination_.compare(0, shared_.size(), shared_) == 0 &&
        (destination_.size() == shared_.size() || destination_[shared_.size()] == '/');
    return inside && !shared_.empty() ? shared_ : destination_;
  }

 private:
  bool KnowDestination() const {
    if (!destinationKnown_) {
      destinationKnown_ =
          platform::HostFolderIdentity(destination_, destinationDevice_, destinationInode_);
    }
    return destinationKnown_;
  }

  std::string destination_;
  std::string shared_;
  mutable bool destinationKnown_ = false;
  mutable dev_t destinationDevice_ = 0;
  mutable ino_t destinationInode_ = 0;
  bool sharedKnown_ = false;
  dev_t sharedDevice_ = 0;
  ino_t sharedInode_ = 0;
};

}  // namespace quarvel
