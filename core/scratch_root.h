// A fresh folder standing for drive C: (network shares below it), installed
// as the path roots while it lives and removed with everything in it
// afterwards; the roots in force before are put back. For tests and
// benchmarks that need a station of their own.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/paths.h"

namespace dp {

class ScratchRoot {
 public:
  explicit ScratchRoot(const std::string& prefix = "dp") : saved_(Roots()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
    SetRoots({path_, path_ / "network"});
  }
  ~ScratchRoot() {
    SetRoots(saved_);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  PathRoots saved_;
};

}  // namespace dp
