// contentgen: writes the game's generated art content (meshes, materials, animation clips and
// controllers, interface images and sprites, sounds, the character rig template and the showcase
// scene, the level-object and effect templates, the level scenes) under the content folder.
// Deterministic: running it twice writes identical files.
//
//   contentgen [--out DIR]     (default: the source tree's content folder)
#include "contentgen/Combat.h"
#include "contentgen/Common.h"

#include <cstdio>
#include <exception>
#include <string>

#ifndef POSSE_CONTENT_DIR
#define POSSE_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
    std::string out = POSSE_CONTENT_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: contentgen [--out DIR]\n");
            return a == "--help" ? 0 : 64;
        }
    }
    try {
        contentgen::SetOutputRoot(out);
        contentgen::WriteCharacter();
        contentgen::WriteLevelGeometry();
        contentgen::WriteAnimation();
        contentgen::WriteInterfaceImages();
        contentgen::WriteMenuArt();
        contentgen::WriteSounds();
        contentgen::WriteShowcase();
        contentgen::WriteCrowdTemplates();
        contentgen::WriteCombatTemplates();
        contentgen::WriteLevelObjects();
        contentgen::WriteLevelScenes();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contentgen: %s\n", e.what());
        return 1;
    }
    std::printf("contentgen: %d files written under %s\n", contentgen::FilesWritten(), out.c_str());
    return 0;
}
