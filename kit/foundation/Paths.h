#pragma once
// Where the app keeps its data, following the XDG base directories. One override root
// (a flag or an environment variable the app names) moves everything below one folder,
// for tests and portable use:
//   config  = ROOT/config/APP      (else $XDG_CONFIG_HOME/APP, else ~/.config/APP)
//   data    = ROOT/data/APP        (else $XDG_DATA_HOME/APP,   else ~/.local/share/APP)
//   cache   = ROOT/cache/APP       (else $XDG_CACHE_HOME/APP,  else ~/.cache/APP)
//   runtime = ROOT/run/APP         (else $XDG_RUNTIME_DIR/APP, else /tmp/APP-UID)
//   pictures/videos = ROOT/Pictures, ROOT/Videos (else the XDG user dirs)
// Relative XDG variables are ignored, as the XDG rules ask. Nothing is created here;
// callers create folders on demand.

#include <filesystem>
#include <optional>
#include <string>

namespace kit::paths {

/// Sets the application's folder name (e.g. "quibo3"); call once at start.
void setApplicationName(const std::string& name);
/// The application's folder name.
const std::string& applicationName();
/// Moves all data below `root` (absolute or relative to the working folder).
void setOverrideRoot(const std::filesystem::path& root);
/// Clears the override root.
void clearOverrideRoot();
/// The override root, if one is set.
std::optional<std::filesystem::path> overrideRoot();

/// The application's configuration folder.
std::filesystem::path configDirectory();
/// The application's data folder.
std::filesystem::path dataDirectory();
/// The application's cache folder: what can be made again from the data, kept to save time.
std::filesystem::path cacheDirectory();
/// The application's runtime folder (sockets); private to the user. Callers create it
/// with mode 0700 and refuse an existing one that another user owns or that others may
/// enter: the /tmp fallback lives in a folder everyone can write to.
std::filesystem::path runtimeDirectory();
/// The user's pictures folder.
std::filesystem::path picturesDirectory();
/// The user's videos folder.
std::filesystem::path videosDirectory();
/// The folder of the running program's file (from /proc); empty when it cannot be told.
std::filesystem::path programDirectory();

}  // namespace kit::paths
