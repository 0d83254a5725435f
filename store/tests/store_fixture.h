// A fresh root folder standing for drive C: for each test, with the data
// folders made, and helpers to build and inspect files byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/paths.h"
#include "core/scratch_root.h"
#include "store/binary_fields.h"
#include "store/data_folders.h"

namespace dp::testing {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchRoot>("dp_store");
    root_ = scratch_->path();
    ASSERT_FALSE(root_.empty());
    CreateDataFolders();
    clock_.SetStart(DateTime{2017, 3, 1, 0, 20, 0, 0});
    InstallClock(&clock_);
  }
  void TearDown() override {
    InstallClock(nullptr);
    scratch_.reset();
  }

  // Host path of a Windows path below the test root.
  std::filesystem::path Host(std::string_view windowsPath) const { return *MapPath(windowsPath); }
  bool Exists(std::string_view windowsPath) const {
    return std::filesystem::exists(Host(windowsPath));
  }
  std::string Bytes(std::string_view windowsPath) const {
    std::ifstream in(Host(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetBytes(std::string_view windowsPath, std::string_view bytes) const {
    std::ofstream out(Host(windowsPath), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // A 20-character parameter record holding text from character 1.
  static std::string Rec20(std::string_view text) { return store::Fixed(text, 20); }

  std::unique_ptr<ScratchRoot> scratch_;
  std::filesystem::path root_;
  VirtualClock clock_;
};

}  // namespace dp::testing
