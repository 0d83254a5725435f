// Windows paths of the station (drive C: and network shares) mapped onto
// folders of the host, with Windows' case-insensitive name matching. A path
// that names something outside its root is refused rather than followed.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/paths.h"

namespace dp {

namespace fs = std::filesystem;

namespace {

PathRoots& RootsStore() {
  static PathRoots roots = [] {
    PathRoots r;
    r.drive = DefaultRoot();
    r.network = r.drive.parent_path() / "network";
    return r;
  }();
  return roots;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || IsSep(s[i])) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Characters Windows never allows in a file or folder name.
bool ValidNameChars(std::string_view name) {
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
      return false;
  }
  return true;
}

// One component as Windows reads it: trailing blanks and dots are dropped.
// Returns false for a component that must be refused; `skip` for ".".
bool CleanComponent(std::string_view in, std::string& out, bool& skip) {
  skip = false;
  if (in == ".") {
    skip = true;
    return true;
  }
  if (in == "..") return false;
  while (!in.empty() && (in.back() == ' ' || in.back() == '.')) in.remove_suffix(1);
  if (in.empty()) return false;  // "...", ". " and the like
  if (!ValidNameChars(in)) return false;
  out = std::string(in);
  return true;
}

// Appends the components below base, each matched case-insensitively with an
// existing entry while the folder so far exists.
fs::path Resolve(const fs::path& base, const std::vector<std::string>& comps) {
  fs::path cur = base;
  std::error_code ec;
  bool dirExists = fs::is_directory(cur, ec);
  for (const std::string& comp : comps) {
    if (dirExists) {
      fs::path exact = cur / comp;
      if (fs::exists(fs::symlink_status(exact, ec))) {
        cur = exact;
        dirExists = fs::is_directory(cur, ec);
        continue;
      }
      std::string best;
      bool found = false;
      for (fs::directory_iterator it(cur, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (SameNameNoCase(name, comp) && (!found || name < best)) {
          best = name;
          found = true;
        }
      }
      ec.clear();
      if (found) {
        cur /= best;
        dirExists = fs::is_directory(cur, ec);
        continue;
      }
      dirExists = false;
    }
    cur /= comp;
  }
  return cur;
}

// The network root of the settings file, and whether the command line named
// one (which then wins).
struct NetworkChoice {
  fs::path setting;
  bool given = false;
};

NetworkChoice& Network() {
  static NetworkChoice n;
  return n;
}

}  // namespace

const PathRoots& Roots() { return RootsStore(); }
void SetRoots(PathRoots roots) {
  RootsStore() = std::move(roots);
  Network() = NetworkChoice{};
}

void SetNetworkRootSetting(fs::path root) { Network().setting = std::move(root); }
void SetNetworkRootGiven(bool given) { Network().given = given; }

const fs::path& NetworkRoot() {
  const NetworkChoice& n = Network();
  if (!n.given && !n.setting.empty()) return n.setting;
  return RootsStore().network;
}

fs::path DefaultRoot() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "dyeprep" / "root";
  fs::path home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = ".";
  }
  return home / ".local" / "share" / "dyeprep" / "root";
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::optional<fs::path> MapPath(std::string_view p) {
  if (p.empty() || p.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> comps;
  auto add = [&comps](std::string_view raw) {
    if (raw.empty()) return true;  // doubled separators
    std::string clean;
    bool skip;
    if (!CleanComponent(raw, clean, skip)) return false;
    if (!skip) comps.push_back(std::move(clean));
    return true;
  };

  if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
    // \\host\share\rest: host and share must be plain names.
    auto parts = Split(p.substr(2));
    if (parts.size() < 2) return std::nullopt;
    for (size_t k = 0; k < 2; ++k) {
      std::string_view name = parts[k];
      if (name.empty() || name == "." || name == ".." || !ValidNameChars(name)) return std::nullopt;
      comps.emplace_back(name);
    }
    for (size_t k = 2; k < parts.size(); ++k)
      if (!add(parts[k])) return std::nullopt;
    return Resolve(NetworkRoot(), comps);
  }

  std::string_view rest = p;
  if (p.size() >= 2 && p[1] == ':') {
    if (Lower(p[0]) != 'c') return std::nullopt;
    rest = p.substr(2);  // "C:\x" and the drive-relative "C:x" both land below the root
  }
  for (std::string_view part : Split(rest))
    if (!add(part)) return std::nullopt;
  return Resolve(Roots().drive, comps);
}

bool MakeDir(std::string_view windowsPath) {
  auto path = MapPath(windowsPath);
  if (!path) return false;
  std::error_code ec;
  if (fs::is_directory(*path, ec)) return true;
  if (fs::exists(fs::symlink_status(*path, ec))) return false;  // a file of that name
  fs::path parent = path->parent_path();
  if (!fs::is_directory(parent, ec)) return false;
  return fs::create_directory(*path, ec) && !ec;
}

}  // namespace dp
