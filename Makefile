# Two entry points for a fresh machine: `make play` and `make test`. Both install what is missing first.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)

.PHONY: setup configure build play headless test bench asan clean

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

asan:
	@$(MAKE) test PRESET=asan

clean:
	@rm -rf build
