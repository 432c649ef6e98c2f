/*
 * Registers file types with the freedesktop desktop: a shared-mime-info package mapping an
 * extension to a generated MIME type, a desktop entry whose Exec line runs a program, and a
 * [Default Applications] line in mimeapps.list naming that entry. Both names come from Slug of the
 * file type, so the two public setters agree when given the same file type text. Files are written
 * through ReplaceFileContent, and the host cache tools run afterwards with their results ignored.
 */
#include "platform/desktop/Associations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/TextHelpers.h"
#include "platform/desktop/XdgFolders.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/files/ReplaceFile.h"
#include "platform/session/Processes.h"

namespace quarvel::platform {
namespace {

bool MakeFolders(const std::string& hostFolder) {
  return CreateDirectories(Utf8ToUnicode(hostFolder));
}

// Lower-case ASCII letters and digits are kept; any other run of ASCII characters becomes one
// "-"; a character beyond ASCII is written as its hexadecimal code.
std::string Slug(const UnicodeString& text) {
  // "Text File" gives "text-file"; " Data" gives "data", as no "-" starts a slug and trailing ones
  // are dropped; "Ä" (U+00C4) gives "c4".
  std::string slug;
  for (const char16_t c : text) {
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
      slug.push_back(static_cast<char>(c));
    } else if (c >= u'A' && c <= u'Z') {
      slug.push_back(static_cast<char>(c - u'A' + u'a'));
    } else if (c > 0x7F) {
      // Each UTF-16 unit is written alone, so a surrogate pair yields two hexadecimal runs; 8
      // bytes hold up to "ffff".
      char hex[8];
      std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(c));
      slug += hex;
    } else if (!slug.empty() && slug.back() != '-') {
      slug.push_back('-');
    }
  }
  while (!slug.empty() && slug.back() == '-')
    slug.pop_back();
  return slug;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// The escapes of a desktop-entry string value: backslash, line breaks and tabs.
std::string DesktopValueEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// One argument of an Exec line, before the value escapes: "%" doubled; quoted when it holds a
// reserved character, with ", `, $ and \ escaped inside the quotes.
std::string ExecArgument(const std::string& argument) {
  // 50% off becomes "50%% off" in quotes because of the space; an empty argument becomes "".
  static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string percentSafe;
  for (const char c : argument) {
    percentSafe.push_back(c);
    if (c == '%') percentSafe.push_back('%');
  }
  if (!percentSafe.empty() && percentSafe.find_first_of(kReserved) == std::string::npos) {
    return percentSafe;
  }
  std::string quoted = "\"";
  for (const char c : percentSafe) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

// Runs a host tool with an argument vector and waits for it; its output is discarded. A tool
// that is not installed is not an error.
void RunTool(const std::vector<std::string>& argv) {
  // The exit status is ignored; argv must hold at least the tool's name.
  int ignoredStatus = 0;
  RunProgramAndWait(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), ignoredStatus);
}

bool IsValidExtension(const UnicodeString& extension) {
  // A dot and at least one more character; control characters, slashes and the glob characters are
  // refused, since the extension goes into a glob pattern.
  if (extension.size() < 2 || extension[0] != u'.') return false;
  for (const char16_t c : extension) {
    if (c < 0x20 || c == u'\\' || c == u'/' || c == u'*' || c == u'?' || c == u'[' || c == u']') {
      return false;
    }
  }
  return true;
}

// Sets `key`=`value` in the [Default Applications] group of a mimeapps.list text; every other
// line stays as it was.
std::string WithDefaultApplication(const std::string& text, const std::string& key,
                                   const std::string& value) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  const std::string entry = key + "=" + value;
  const auto trimmed = [](std::string_view s) { return Trim(s, Blanks::kWhiteSpace); };
  bool inGroup = false;
  bool placed = false;
  // Ends up after the last non-empty line of the last such group, or just before the header
  // following that group, blank lines included.
  std::size_t groupEnd = std::string::npos;  // where a new key of the group goes
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const std::string_view plain = trimmed(line);
    if (!plain.empty() && plain.front() == '[') {
      if (inGroup) groupEnd = out.size();
      inGroup = plain == "[Default Applications]";
      out.push_back(line);
      if (inGroup) groupEnd = out.size();
      continue;
    }
    if (inGroup) {
      const auto equals = plain.find('=');
      // Keys compare trimmed, so " key = x" matches.
      if (equals != std::string::npos && trimmed(plain.substr(0, equals)) == key) {
        if (!placed) out.push_back(entry);
        placed = true;  // a repeated key would shadow nothing; drop it
        continue;
      }
      out.push_back(line);
      if (!plain.empty()) groupEnd = out.size();
      continue;
    }
    out.push_back(line);
  }
  // Without the key the entry goes at groupEnd; without the group a new one is appended, after a
  // blank line unless the text already ends with one.
  if (!placed) {
    if (groupEnd != std::string::npos) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(groupEnd), entry);
    } else {
      if (!out.empty() && !trimmed(out.back()).empty()) out.push_back("");
      out.push_back("[Default Applications]");
      out.push_back(entry);
    }
  }
  std::string result;
  for (const std::string& line : out)
    result += line + "\n";
  return result;
}

// Reads a file that may be missing (then `content` is empty); false when it exists but cannot
// be read, so that nobody's settings are overwritten from an empty text.
bool ReadExistingFile(const std::string& hostPath, std::string& content) {
  content.clear();
  struct stat st;
  // A missing file counts as empty; any other stat failure, or a path that is not a regular file,
  // stops the caller.
  if (::stat(hostPath.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return false;
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tested after the copy: a file that could not be opened leaves the text empty, and this rejects
  // it.
  if (!in.is_open() || in.bad()) return false;
  content = text.str();
  return true;
}

// A list kept as a link (as dotfile managers do) is written where the link points.
std::string ResolvedLink(const std::string& hostPath) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return hostPath;
  // Only a list that is itself a link is resolved, through every link on its path; a dangling link
  // keeps the original path.
  char* resolved = ::realpath(hostPath.c_str(), nullptr);
  if (resolved == nullptr) return hostPath;
  const std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace

std::string MimeTypeOfFileType(const UnicodeString& fileType) {
  return "application/x-" + Slug(fileType);
}

std::string DesktopEntryOfFileType(const UnicodeString& fileType) {
  return "quarvel-" + Slug(fileType) + ".desktop";
}

std::string DesktopExecLine(const std::string& hostProgram,
                            const std::vector<UnicodeString>& arguments) {
  // {"%1"} gives " %f"; {"%*"} or {"%1","%*"} give one " %F" where the first of them stands; with
  // neither, no field code is added.
  bool document = false;
  bool further = false;
  for (const auto& argument : arguments) {
    document = document || argument == u"%1";
    further = further || argument == u"%*";
  }
  const char* const code = (further || !document) ? "%F" : "%f";
  std::string line = ExecArgument(hostProgram);
  for (const auto& argument : arguments) {
    if (argument == u"%1" || (argument == u"%*" && !document)) {
      line += std::string(" ") + code;
    } else if (argument != u"%*") {
      line += " " + ExecArgument(UnicodeToUtf8(argument));
    }
  }
  // Escaping after quoting doubles each backslash that ExecArgument added.
  return DesktopValueEscape(line);
}

bool SetExtensionFileType(const UnicodeString& extension, const UnicodeString& fileType) {
  // An empty slug would leave nothing after "application/x-", so it is refused.
  if (!IsValidExtension(extension) || Slug(fileType).empty()) return false;
  const std::string folder = DataHome() + "/mime/packages";
  if (!MakeFolders(folder)) return false;
  const std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" +
      MimeTypeOfFileType(fileType) +
      "\">\n"
      "    <comment>" +
      XmlEscape(UnicodeToUtf8(fileType)) +
      "</comment>\n"
      "    <glob pattern=\"*" +
      XmlEscape(UnicodeToUtf8(extension)) +
      "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  // Named by the slug of the extension without its dot, so ".TXT" and ".txt" write the same
  // package file.
  const std::string file = folder + "/quarvel-extension-" + Slug(extension.substr(1)) + ".xml";
  if (!ReplaceFileContent(file, package)) return false;
  // Runs only after the package is written; true is returned whether or not the tool exists.
  RunTool({"update-mime-database", DataHome() + "/mime"});
  return true;
}

bool SetFileTypeOpenCommand(const UnicodeString& fileType, const UnicodeString& program,
                            const std::vector<UnicodeString>& arguments) {
  if (Slug(fileType).empty() || program.empty()) return false;
  const std::string hostProgram = HostPath(program);
  if (hostProgram.empty()) return false;
  const std::string folder = DataHome() + "/applications";
  const std::string mimeType = MimeTypeOfFileType(fileType);
  const std::string entryName = DesktopEntryOfFileType(fileType);
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      DesktopValueEscape(UnicodeToUtf8(fileType)) +
      "\n"
      "Exec=" +
      DesktopExecLine(hostProgram, arguments) +
      "\n"
      "MimeType=" +
      mimeType +
      ";\n"
      "NoDisplay=true\n"
      "Terminal=false\n";
  // The entry is written before mimeapps.list is touched; a later failure leaves the entry file in
  // place.
  if (!MakeFolders(folder) || !ReplaceFileContent(folder + "/" + entryName, entry)) return false;
  const std::string config = ConfigHome();
  const std::string list = ResolvedLink(config + "/mimeapps.list");
  std::string current;
  // The list is read first so that its other settings are kept; an unreadable list stops before
  // anything is replaced.
  if (!MakeFolders(config) || !ReadExistingFile(list, current) ||
      !ReplaceFileContent(list, WithDefaultApplication(current, mimeType, entryName + ";"))) {
    return false;
  }
  RunTool({"update-desktop-database", folder});
  return true;
}

}  // namespace quarvel::platform
