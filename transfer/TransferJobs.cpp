// The four jobs: the kit walker and the tree mover (which the old-texture job shares), the
// texture copier of the CD/DVD drives, and the album association.
#include "transfer/TransferJobs.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "library/disk/Bo_disk.h"
#include "platform/core/StringTable.h"
#include "platform/desktop/Associations.h"
#include "platform/files/Drives.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FileTransfer.h"
#include "platform/files/HostTree.h"
#include "platform/files/Paths.h"
#include "transfer/WalkGuard.h"

namespace quarvel {

namespace {

using platform::HostEntryKind;

constexpr int kDriveListSize = 128;
constexpr char kSpecialFile[] =
    "not a file, folder or link (a FIFO, device or socket): left in place";
constexpr char kForeignLink[] =
    "its destination folder is reached through a link that belongs to another user";

std::string Join(const std::string& folder, const char* name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path += name;
}

std::string WithoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The host form of a folder text, with no final "/".
std::string HostOf(const AnsiString& folder) {
  return WithoutFinalSlash(platform::HostPath(AnsiToUnicode(folder)));
}

// The user's virtual-store copy of the program folder, as GetVirtualStore names it, but kept in
// UTF-16 up to the host path, so that a home or program folder outside Windows-1252 is found.
std::string VirtualStoreHost() {
  UnicodeString programFolder = platform::FolderPart(platform::ExecutablePath());
  if (programFolder.size() < 2) return {};
  programFolder.erase(0, 2);  // the drive
  const UnicodeString local = GetWindowsFolderPath(u"Application Data Local", true);
  if (local.empty()) return {};
  return WithoutFinalSlash(platform::HostPath(local + u"\\VirtualStore" + programFolder));
}

}  // namespace

TransferJobs::TransferJobs(const TransferFolders& folders, TransferProgress& progress)
    : folders_([&folders] {
        TransferFolders filled = folders;
        if (filled.programHost.empty()) filled.programHost = HostOf(filled.program);
        if (filled.sharedHost.empty()) filled.sharedHost = HostOf(filled.shared);
        filled.programHost = WithoutFinalSlash(filled.programHost);
        filled.sharedHost = WithoutFinalSlash(filled.sharedHost);
        return filled;
      }()),
      progress_(progress) {}

std::string TransferJobs::HostFolder(const AnsiString& folder) const {
  // Below one of the working folders, the host folder's bytes are kept and only the rest is
  // looked up.
  for (const auto& [text, host] : {std::pair{&folders_.program, &folders_.programHost},
                                   std::pair{&folders_.shared, &folders_.sharedHost}}) {
    if (!text->empty() && !host->empty() && folder.compare(0, text->size(), *text) == 0) {
      return platform::HostPathBelow(*host, AnsiToUnicode(folder.substr(text->size())));
    }
  }
  return HostOf(folder);
}

void TransferJobs::StayedBehind(const std::string& hostPath, const std::string& reason) {
  progress_.StayedBehind(hostPath, reason);
}

void TransferJobs::MoveKits() {
  progress_.ShowTitle(LOAD_STRING(259, u"", u"", u""));
  struct Step {
    const char16_t* source;
    const char16_t* destination;
  };
  static constexpr Step kSteps[] = {
      {u"Gabarits", u"Gabarits et Masques\\Gabarits"},
      {u"Textures", u"Textures"},
      {u"Embellissements", u"Embellissements"},
      {u"ModelesSVG", u"Modeles"},
  };
  // No cancel test between the steps: after Cancel each walk still handles its first entry.
  for (const Step& step : kSteps) {
    const std::string destination = platform::HostPathBelow(folders_.sharedHost, step.destination);
    WalkKits(platform::HostPathBelow(folders_.programHost, step.source), destination,
             WalkGuard(destination, folders_.sharedHost));
  }
  const std::string frames = platform::HostPathBelow(folders_.programHost, u"CadresPNG");
  struct stat st;
  if (::stat(frames.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    MoveHostFolder(frames,
                   platform::HostPathBelow(folders_.sharedHost, u"Embellissements\\Cadres"));
  }
  try {
    const std::string virtualStore = VirtualStoreHost();
    if (!virtualStore.empty() && ::stat(virtualStore.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      platform::DeleteHostTree(virtualStore, false);
    }
  } catch (...) {
    // The clean-up is a courtesy; nothing of it is reported.
  }
}

void TransferJobs::WalkKitFolder(const AnsiString& source, const AnsiString& destination) {
  const std::string to = HostFolder(destination);
  WalkKits(HostFolder(source), to, WalkGuard(to, folders_.sharedHost));
}

void TransferJobs::WalkKits(const std::string& source, const std::string& destination,
                            const WalkGuard& guard) {
  // Folders and plain files; no attribute test on what is found. A link, even to a folder, is
  // not walked: the walk never leaves the program's own tree.
  platform::ForEachHostEntry(source, [&](const char* name, HostEntryKind kind) {
    const std::string path = Join(source, name);
    if (kind == HostEntryKind::kLink || kind == HostEntryKind::kSpecial || guard.Excludes(path)) {
      // Left alone.
    } else if (IsDirectoryToTransfert(Utf8ToAnsi(name))) {
      if (kind == HostEntryKind::kFolder) {
        progress_.ShowItem(LOAD_STRING(258, Utf8ToUnicode(name), u"", u""));
        progress_.StartSteps(platform::CountHostEntries(path, false));
        MoveHostFolder(path, Join(destination, name));
        if (platform::CountHostEntries(path, false) == 0) platform::DeleteHostTree(path, true);
      }
      // A plain file whose name passes the kit test holds nothing to move.
    } else if (kind == HostEntryKind::kFolder) {
      WalkKits(path, Join(destination, name), guard);
    }
    return progress_.ContinueJob();
  });
}

void TransferJobs::MoveFolder(const AnsiString& source, const AnsiString& destination) {
  MoveHostFolder(HostFolder(source), HostFolder(destination));
}

void TransferJobs::MoveHostFolder(const std::string& source, const std::string& destination) {
  // Copied sources are deleted in batches once their copies are durable; all of them are gone
  // (or kept for good, and told) when this returns.
  platform::FileTransfer transfer([this](const std::string& kept, int error) {
    StayedBehind(kept,
                 "copied, but the original could not be deleted: " + platform::ErrorText(error));
  });
  MoveTree(source, destination, transfer, WalkGuard(destination, folders_.sharedHost));
  transfer.Flush();
}

bool TransferJobs::MayWrite(const platform::TransferFolder& folder, const WalkGuard& guard) const {
  return platform::LinksOwnedByUserOrRoot(guard.TrustRoot(), folder.hostPath());
}

void TransferJobs::MoveTree(const std::string& source, const std::string& destination,
                            platform::FileTransfer& transfer, const WalkGuard& guard) {
  platform::TransferFolder from = platform::TransferFolder::FromHostPath(source);
  platform::TransferFolder to = platform::TransferFolder::FromHostPath(destination);
  enum class Destination { kUnknown, kReady, kRefused, kFailed } state = Destination::kUnknown;
  int createError = 0;
  platform::ForEachHostEntry(source, [&](const char* name, HostEntryKind kind) {
    if (kind == HostEntryKind::kFolder) {
      const std::string folder = Join(source, name);
      if (!guard.Excludes(folder)) MoveTree(folder, Join(destination, name), transfer, guard);
      return progress_.ContinueJob();
    }
    progress_.StepDone();
    progress_.FileHandled();
    if (kind == HostEntryKind::kSpecial) {
      StayedBehind(Join(source, name), kSpecialFile);
      return progress_.ContinueJob();
    }
    // Destination folders appear only on the way to a file, and only where no foreign link
    // leads.
    if (state == Destination::kUnknown) {
      if (!MayWrite(to, guard)) {
        state = Destination::kRefused;
      } else if (to.Exists() || to.Create()) {
        state = Destination::kReady;
      } else {
        createError = errno;
        state = Destination::kFailed;
      }
    }
    if (state == Destination::kRefused) {
      StayedBehind(Join(source, name), kForeignLink);
    } else if (state == Destination::kFailed) {
      StayedBehind(Join(source, name), platform::ErrorText(createError));
    } else if (transfer.Move(from, to, std::string(name), folders_.sameDrive,
                             kind == HostEntryKind::kFile) ==
               platform::FileTransfer::Result::kFailed) {
      StayedBehind(Join(source, name), platform::ErrorText(transfer.lastError()));
    }
    return progress_.ContinueJob();
  });
}

void TransferJobs::CopyDiscTextures() {
  try {
    char drives[kDriveListSize];
    const unsigned length = platform::LogicalDriveStrings(kDriveListSize, drives);
    if (length == 0 || length > kDriveListSize) return;
    // Roots of three characters and their terminator, 4 characters apart.
    for (const char* root = drives;
         root < drives + kDriveListSize && *root != '\0' && progress_.ContinueJob(); root += 4) {
      const std::string textures = HostOf(AnsiString(root) + "Textures\\");
      struct stat st;
      if (platform::DriveTypeOf(root) == platform::kDriveCdrom && !textures.empty() &&
          ::stat(textures.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        progress_.StartSteps(platform::CountHostEntries(textures, true));
        const std::string destination = platform::HostPathBelow(folders_.sharedHost, u"Textures");
        platform::FileTransfer transfer;
        CopyTree(textures, destination, transfer, WalkGuard(destination, folders_.sharedHost));
      }
    }
  } catch (...) {
    // Whatever goes wrong simply ends the job.
  }
}

void TransferJobs::CopyTextureFolder(const AnsiString& source, const AnsiString& destination) {
  const std::string to = HostFolder(destination);
  platform::FileTransfer transfer;
  CopyTree(HostFolder(source), to, transfer, WalkGuard(to, folders_.sharedHost));
}

void TransferJobs::CopyTree(const std::string& source, const std::string& destination,
                            platform::FileTransfer& transfer, const WalkGuard& guard,
                            bool unpublished) {
  // Every folder gets its destination folder, empty ones too.
  platform::TransferFolder to = platform::TransferFolder::FromHostPath(destination, unpublished);
  // Inside a hidden folder of this run, made for this user alone, no link can lie on the way.
  if (!unpublished && !MayWrite(to, guard)) {
    StayedBehind(source, kForeignLink);
    return;
  }
  // A folder that is not there yet is filled under a hidden name and shown whole at the end:
  // its files need no unnamed write each, and a crash leaves only a hidden folder, which the
  // next run removes.
  bool publish = false;
  if (!to.Exists()) {
    publish = !unpublished && to.CreateUnpublished();
    if (publish) {
      guard.Building(destination, to.hostPath());
    } else if (!to.Create()) {
      StayedBehind(source, platform::ErrorText(errno));
      return;
    }
  }
  platform::TransferFolder from = platform::TransferFolder::FromHostPath(source);
  platform::ForEachHostEntry(source, [&](const char* name, HostEntryKind kind) {
    progress_.StepDone();
    if (kind == HostEntryKind::kFolder) {
      const std::string folder = Join(source, name);
      if (!guard.Excludes(folder)) {
        CopyTree(folder, Join(to.hostPath(), name), transfer, guard, to.unpublished());
      }
    } else {
      progress_.ShowItem(Utf8ToUnicode(name));
      progress_.FileHandled();
      if (kind == HostEntryKind::kSpecial) {
        StayedBehind(Join(source, name), kSpecialFile);
      } else if (!transfer.Copy(from, to, std::string(name), kind == HostEntryKind::kFile)) {
        StayedBehind(Join(source, name), platform::ErrorText(transfer.lastError()));
      }
    }
    return progress_.ContinueJob();
  });
  if (publish && !to.Publish()) {
    // Something took the folder's name meanwhile: the tree is copied into what is there now, as
    // into any existing folder, and the hidden one goes.
    const std::string built = to.hostPath();
    CopyTree(source, destination, transfer, guard);
    platform::DeleteHostTree(built, true);
  }
}

void TransferJobs::MoveOldTextures() {
  const std::string oldTextures = platform::HostPathBelow(folders_.programHost, u"Textures");
  struct stat st;
  if (::stat(oldTextures.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  const UnicodeString version = AnsiToUnicode(LOAD_STRING(234));
  MoveHostFolder(oldTextures,
                 platform::HostPathBelow(folders_.sharedHost, u"Textures\\" + version));
}

void TransferJobs::AssociateAlbums() {
  // Registered as data in the host's association stores rather than as "assoc" and "ftype"
  // command lines, so no folder name can ever be run as a command. The same order as the shell
  // commands: the extension's type, then the type's command. Their results are not looked at,
  // and Cancel has no effect here.
  platform::SetExtensionFileType(u".vma", u"Album Velumo");
  platform::SetFileTypeOpenCommand(u"Album Velumo", AnsiToUnicode(folders_.program + "Velumo.exe"),
                                   {u"%1", u"%*"});
}

}  // namespace quarvel
