// Fresh folders for the files a test writes, removed afterwards: as an
// object of its own, and as the fixture most file tests start from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace velk::testing {

// A folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    // MinGW has no mkdtemp; create_directory refuses a name another run
    // already took, so the next one is tried.
    for (unsigned attempt = std::random_device{}();; ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / ("velk-test-" + std::to_string(attempt));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
      if (error) return;  // no temporary folder to make one in
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace();
    directory_ = folder_->Path();
    ASSERT_FALSE(directory_.empty()) << "no scratch folder";
  }
  void TearDown() override { folder_.reset(); }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = (directory_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path directory_;

 private:
  std::optional<ScratchFolder> folder_;
};

}  // namespace velk::testing
