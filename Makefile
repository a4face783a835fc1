# Two entry points for a fresh machine: `make play` and `make test`. Both install what is missing first.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)

.PHONY: setup configure build play headless test bench asan tsan clean web serve-web test-web bench-web

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/posse $(ARGS)

headless: build
	@$(BUILD)/posse --headless --frames 600 $(ARGS)

test: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

# The browser build (build/web/): Emscripten, with the libraries compiled for the web from their Debian
# sources and cached outside the clone (scripts/web-deps).
web:
	@bash scripts/setup --web
	@prefix=$$(bash scripts/web-deps) && \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DPOSSE_WEB_PREFIX=$$prefix >/dev/null && \
	  NODE_PATH=/usr/share/nodejs cmake --build build/web-cmake -j $(JOBS)
	@echo "web: build/web/ is ready (make serve-web to play)"

serve-web:
	@test -f build/web/posse.wasm || { echo "serve-web: no build/web/ yet; run make web" >&2; exit 1; }
	@node tests/web/serve.mjs build/web

# The crowd benchmark's fixed step in headless chromium (compare: make bench's bench_game_crowd).
bench-web:
	@bash scripts/setup --web
	@prefix=$$(bash scripts/web-deps --bench) && \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web-bench-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DPOSSE_WEB_PREFIX=$$prefix -DPOSSE_WEB_BENCH=ON >/dev/null && \
	  NODE_PATH=/usr/share/nodejs cmake --build build/web-bench-cmake -j $(JOBS) --target bench_game_crowd_web
	@node tests/web/bench.mjs build/web-bench

test-web: web
	@bash tests/web/run

asan:
	@$(MAKE) test PRESET=asan

tsan:
	@$(MAKE) test PRESET=tsan

clean:
	@rm -rf build
