// The shell's file associations on this host: which file type an extension has, and which
// command opens the documents of a file type.
//
// The associations are data in the freedesktop stores below the user's folders, never a
// command line: an extension's type is a shared-MIME package
// ($XDG_DATA_HOME/mime/packages/quarvel-extension-<ext>.xml) that maps "*<ext>" to a MIME
// type whose comment is the file type's name; a file type's open command is a desktop entry
// ($XDG_DATA_HOME/applications/quarvel-<type>.desktop) for that MIME type, made the type's
// default application in $XDG_CONFIG_HOME/mimeapps.list (other lines of that file are kept).
// The MIME type of a file type is "application/x-" followed by its name in lower case, blanks
// and punctuation as "-" ("Album Velumo" gives "application/x-album-velumo"), so the two
// operations meet whatever their order. After writing, the host's update-mime-database or
// update-desktop-database refreshes the caches when the tool is installed (started with an
// argument vector, its output discarded); a missing tool is not an error. Setting the same
// values again writes the same files.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel::platform {

// Gives an extension (".vma") the file type `fileType` ("Album Velumo"), as the shell's
// "assoc .vma=Album Velumo" does. Extensions are matched ignoring case. False when the
// extension is not a dot followed by a name without separators or wildcards, the file type is
// empty, or the package cannot be written.
bool SetExtensionFileType(const UnicodeString& extension, const UnicodeString& fileType);

// Makes `program` (a Windows or host path) with `arguments` the command that opens documents
// of `fileType`, as the shell's "ftype" does. The argument "%1" stands for the document and
// "%*" for further documents: both give the desktop entry's "%F" in the place of "%1" (the
// document first, then the others), "%1" alone gives "%f", "%*" alone "%F". Any other argument
// is passed as it stands (quoted and escaped by the desktop-entry rules, so blanks, quotes,
// "%" and "\" survive). False when the file type or program is empty, or a file cannot be
// written.
bool SetFileTypeOpenCommand(const UnicodeString& fileType, const UnicodeString& program,
                            const std::vector<UnicodeString>& arguments);

// The MIME type that stands for a file type ("application/x-album-velumo").
std::string MimeTypeOfFileType(const UnicodeString& fileType);

// The desktop entry's file name for a file type ("quarvel-album-velumo.desktop").
std::string DesktopEntryOfFileType(const UnicodeString& fileType);

// The Exec value of a desktop entry for a host program path and arguments as above, already
// escaped for the desktop file.
std::string DesktopExecLine(const std::string& hostProgram,
                            const std::vector<UnicodeString>& arguments);

}  // namespace quarvel::platform
