#pragma once
// A fresh temporary directory for one test, removed afterwards; optionally the data directory.
#include "engine/services/DataDirectory.h"

#include <filesystem>
#include <random>
#include <string>

namespace test {

class TempDir {
public:
    explicit TempDir(bool useAsDataDirectory = true) {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("posse-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        if (useAsDataDirectory) {
            engine::DataDirectory::Set(path_);
            owns_ = true;
        }
    }
    ~TempDir() {
        if (owns_) engine::DataDirectory::Set({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool owns_ = false;
};

} // namespace test
