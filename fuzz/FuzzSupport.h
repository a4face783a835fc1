#pragma once
// Shared set-up for the fuzz targets: a quiet log, a scratch content root that sees the real
// content (so templates, clips and meshes named by the input resolve) plus a folder the target
// writes its input into, and a reset of process-wide state between inputs.
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/Content.h"

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#ifndef POSSE_CONTENT_DIR
#define POSSE_CONTENT_DIR "content"
#endif

namespace fuzzing {

/// A content root of links to the real content folders plus an empty "fuzz/" folder.
inline const std::filesystem::path& ScratchRoot() {
    static const std::filesystem::path root = [] {
        namespace fs = std::filesystem;
        fs::path base = fs::temp_directory_path() / ("posse-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(base / "fuzz");
        for (const auto& entry : fs::directory_iterator(POSSE_CONTENT_DIR)) {
            std::error_code ec;
            fs::create_symlink(fs::absolute(entry.path()), base / entry.path().filename(), ec);
        }
        return base;
    }();
    return root;
}

/// Puts the process back to a clean state with the scratch content root.
inline void Reset() {
    engine::ResetRegistry::ResetAll();
    engine::Content::SetRoot(ScratchRoot());
}

/// Silences the log (findings are crashes, not messages) unless FUZZ_LOG is set.
inline void Quiet() {
    if (!std::getenv("FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

/// Writes the input as a content file "fuzz/<name>" and returns its content path.
inline std::string WriteContent(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(ScratchRoot() / "fuzz" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return "fuzz/" + name;
}

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

} // namespace fuzzing
