# The two commands a fresh machine needs: `make run` and `make test`.
PRESET ?= default
BUILD  := build/$(PRESET)
# The tests build in their own folder with light optimisation and no debug
# information: the whole suite builds in a fraction of the time.
TEST_PRESET ?= test
TEST_BUILD  := build/$(TEST_PRESET)
JOBS   ?= $(shell nproc)
# Where `make install` puts the game (bin/, share/firefighter, the desktop entry).
PREFIX ?= /usr/local

.PHONY: all deps configure build run demo install package test bench asan tsan fuzz clean

all: build

deps:
	@scripts/install-deps

configure:
	@cmake --preset $(PRESET) >/dev/null
	@ln -sf $(BUILD)/compile_commands.json compile_commands.json

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The default configuration builds the game, its tools and assets only: the
# tests and benchmarks build in their own folders (make test, make bench).
# Plays the game in a window; on a machine with no display the game says so
# and runs the headless demo instead.
run: deps build
	@$(BUILD)/app/firefighter

demo: build
	@$(BUILD)/app/firefighter --headless --frames 1800 --seed 1

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the game (build/default/firefighter_VERSION_ARCH.deb).
package: build
	@cd $(BUILD) && cpack -G DEB

test: deps
	@cmake --preset $(TEST_PRESET) >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@ctest --test-dir $(TEST_BUILD) -j $(JOBS) --output-on-failure --timeout 300 -LE soak --no-tests=error

bench:
	@cmake --preset bench >/dev/null && cmake --build build/bench -j $(JOBS)
	@for b in $$(find build/bench/bench -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do \
	  echo "== $$b"; $$b --benchmark_min_time=0.2; done
	@scripts/bench-window

asan:
	@$(MAKE) --no-print-directory test TEST_PRESET=asan

tsan:
	@$(MAKE) --no-print-directory test TEST_PRESET=tsan

# Every fuzz harness for FUZZ_SECONDS each (clang 16, ASan + UBSan); fails on
# any crash, leak, undefined behaviour, timeout or out-of-memory.
FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzzers
	@FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

clean:
	@rm -rf build compile_commands.json
