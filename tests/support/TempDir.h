#pragma once
// A fresh directory under the system temp dir for one test, removed with everything in it when
// destroyed. By default it is also the data directory (device store, analytics outbox) meanwhile.
#include "engine/services/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test {

class TempDir {
public:
    explicit TempDir(bool useAsDataDirectory = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "posse-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
        if (useAsDataDirectory && !path_.empty()) {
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
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    bool owns_ = false;
};

} // namespace test
