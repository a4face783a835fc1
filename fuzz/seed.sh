#!/usr/bin/env bash
# Seeds one corpus folder per fuzz target from the real content and the test fixtures.
# usage: fuzz/seed.sh <build dir>   (the fuzz build; corpora go to <build dir>/corpus/<target>)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:?usage: seed.sh <build dir>}"
corpus="$build/corpus"

seed() { # seed <target> <files...>
    local target="$1"; shift
    mkdir -p "$corpus/$target"
    for f in "$@"; do cp -f "$f" "$corpus/$target/$(echo "${f#$root/}" | tr / _)"; done
}
cd "$root"
seed scene_file content/scenes/*.json tests/fixtures/*/scenes/*.json tests/fixtures/ui/*.json
seed template_file content/templates/*.json tests/fixtures/scene/templates/*.json
seed data_asset $(find content tests/fixtures -name '*.asset.json') content/data/*.json
seed graphics_mesh $(find content tests/fixtures -name '*.mesh.json' -size -64k)
seed graphics_material $(find content tests/fixtures -name '*.material.json')
seed graphics_sprite $(find content tests/fixtures -name '*.sprite.json')
seed animation_clip $(find content tests/fixtures -name '*.clip.json' -size -64k)
seed animator_controller $(find content tests/fixtures -name '*.controller.json')
seed audio_wav $(find content tests/fixtures -name '*.wav' -size -64k)
seed input_script "$here"/seeds/input_script/*
seed json_record "$here"/seeds/json_record/*
# A baked navmesh, when the engine's navbake is at hand (build dir of a normal build).
mkdir -p "$corpus/navmesh_file"
if [ -n "${NAVBAKE:-}" ]; then
    "$NAVBAKE" "$here/seeds/navmesh_file/wall_level.json" "$corpus/navmesh_file/wall_level.navmesh" >/dev/null
fi
# Inputs that once failed, kept so that every run starts from them.
for dir in "$here"/regressions/*/; do
    seed "$(basename "$dir")" "$dir"*
done
echo "corpora in $corpus"
