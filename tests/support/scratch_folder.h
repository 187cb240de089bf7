// A fresh folder per test for the files it writes, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace velk::testing {

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // MinGW has no mkdtemp; create_directory refuses a name another run
    // already took, so the next one is tried.
    for (unsigned attempt = std::random_device{}();; ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / ("velk-test-" + std::to_string(attempt));
      if (std::filesystem::create_directory(candidate)) {
        directory_ = candidate;
        break;
      }
    }
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = (directory_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path directory_;
};

}  // namespace velk::testing
