# Thin front over CMake. `make demo` installs what the library and the tool
# need, builds those two alone and runs the bundled example; `make test`
# installs the rest, builds everything (tests, fuzz replays, benchmarks) and
# runs every test, in a normal and in a sanitizer (ASan + UBSan) build.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
PREFIX ?= /usr/local

.PHONY: all setup setup-demo build build-demo asan demo test test-release test-asan fuzz install clean

all: build

setup:
	@scripts/setup test

setup-demo:
	@scripts/setup demo

# A first configure leaves the tests out, so that it needs only the demo's
# packages; `make build` turns them on.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DGRIDLP_BUILD_TESTS=OFF

build: setup $(BUILD)/CMakeCache.txt
	@grep -q '^GRIDLP_BUILD_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DGRIDLP_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The library and the tool alone.
build-demo: setup-demo $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target gridlp gridlp_cli

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGRIDLP_SANITIZE=ON

asan: setup $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

demo: build-demo
	@scripts/demo $(BUILD)

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: setup
	@if [ -x scripts/run-fuzzers ]; then scripts/run-fuzzers; fi

test: fuzz test-release test-asan

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
