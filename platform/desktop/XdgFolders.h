// The user's base folders as the freedesktop base-directory rules give them. Host paths,
// without final "/". For the platform's desktop and settings services.
#pragma once

#include <string>

namespace quarvel::platform {

// $HOME when it is an absolute path, else the account's home folder, else "/".
std::string HomeFolder();
// $XDG_DATA_HOME when absolute, else $HOME/.local/share.
std::string DataHome();
// $XDG_CONFIG_HOME when absolute, else $HOME/.config.
std::string ConfigHome();

}  // namespace quarvel::platform
