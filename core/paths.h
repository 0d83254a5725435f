// Maps the station's Windows paths ("C:\KORTEXE\QXDAT\QX44.DAT",
// "\\host\C\KORTEXE\DATA\ADD20.DAT") to host paths. Drive C: lives below a
// root folder, UNC shares below a network root. Names compare without regard
// to case, as on Windows: an existing entry is found whatever the case of its
// name; a new one is created with the name as written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dp {

struct PathRoots {
  std::filesystem::path drive;    // what "C:\" means
  std::filesystem::path network;  // "\\host\share\..." becomes network/host/share/...
};

// Installed roots (defaults: a per-user data folder, see DefaultRoot()).
// SetRoots starts afresh: no network root setting, none given.
const PathRoots& Roots();
void SetRoots(PathRoots roots);

// The network root of an installation's own settings ("[network] root" of
// dyeprep.toml): it stands in for Roots().network unless the network root
// was named on the command line (SetNetworkRootGiven). Empty: none.
void SetNetworkRootSetting(std::filesystem::path root);
void SetNetworkRootGiven(bool given);
// The folder below which "\\host\share\..." lives now.
const std::filesystem::path& NetworkRoot();
// $XDG_DATA_HOME/dyeprep/root, or ~/.local/share/dyeprep/root.
std::filesystem::path DefaultRoot();

// Maps a Windows path to the host. Returns nullopt for a path that would
// leave its root (a ".." component, a host or share name with a separator,
// a drive other than C:, an empty name). Relative paths are taken below C:\.
// Existing components are matched case-insensitively; missing ones keep the
// spelling as written.
// As on Windows, "/" also separates, doubled separators and "." components
// are skipped, and trailing blanks and dots of a name are dropped. Refused as
// well: NUL characters, names with characters Windows never allows
// (: * ? " < > | and control characters), names of only dots and blanks.
std::optional<std::filesystem::path> MapPath(std::string_view windowsPath);

// Folder creation as MkDir does it: creates the last component if missing
// (parents must exist, as on Windows); false on failure or refusal.
bool MakeDir(std::string_view windowsPath);

// Case-insensitive ASCII compare, as the Windows file system does it.
bool SameNameNoCase(std::string_view a, std::string_view b);

}  // namespace dp
