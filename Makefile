# Wraps CMake: `make` builds build/zorvi, `make test` builds and runs every test,
# `make demo` regenerates a copy of the sample board under build/demo,
# `make fuzz` runs every fuzz target for FUZZ_SECONDS (clang, in build-fuzz),
# `make bench` builds the benchmarks and times whole runs against the floor of
# moving the bytes (ZORVI_BENCH_SIZES=20000 for a quick run),
# `make test-browser` checks the sample board's web pages in headless Chromium,
# `make windows` cross-builds build-windows/zorvi.exe with MinGW-w64,
# `make test-windows` runs its tests under Wine, and
# `make install` installs zorvi and its manual page under PREFIX (below DESTDIR).
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all configure test test-browser demo format clean deps bench asan fuzz windows test-windows install

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/install-deps

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-browser: all
	@tools/install-deps browser
	tools/browser-test $(BUILD)

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

demo: all
	@tools/demo $(BUILD)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZORVI_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	bench/floor_bench $(BUILD)-bench

asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DZORVI_SANITIZE=ON
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@tools/install-deps fuzz
	tools/fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)

windows:
	@tools/install-deps windows
	@test -f $(BUILD)-windows/CMakeCache.txt || cmake -S . -B $(BUILD)-windows \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)-windows -j $(JOBS)

test-windows: windows all
	tools/wine-prefix $(BUILD)-windows/wineprefix
	cd $(BUILD)-windows && ctest --output-on-failure
	tools/wine-screen-test $(BUILD)/zorvi $(BUILD)-windows/zorvi.exe $(BUILD)-windows/wineprefix \
	  $(BUILD)-windows/zorvi_tests.exe

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-windows
