# Wraps CMake: `make` builds build/zorvi, `make test` builds and runs every test,
# `make demo` builds zorvi alone and regenerates a copy of the sample board
# under build/demo,
# `make fuzz` runs every fuzz target for FUZZ_SECONDS (clang, in build-fuzz),
# `make bench` builds the benchmarks and times whole runs against the floor of
# moving the bytes (ZORVI_BENCH_SIZES=20000 for a quick run),
# `make test-browser` checks the sample board's web pages in headless Chromium,
# `make windows` cross-builds build-windows/zorvi.exe with MinGW-w64,
# `make test-windows` runs its tests under Wine,
# `make windows-zip` makes build-windows/zorvi-VERSION-windows.zip,
# `make soak` tries thousands of random boards (SOAK_BOARDS) and hundreds of
# runs beside writers that write the lists meanwhile (SOAK_TRIALS),
# `make install` installs zorvi (stripped), its manual page and its docs under
# PREFIX (below DESTDIR),
# `make deb` builds build-deb/zorvi_VERSION_ARCH.deb and checks it with lintian,
# and `make dist` makes build/zorvi-VERSION.tar.gz of the last commit.
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
VERSION := $(shell sed -n 's/^project(zorvi VERSION \([0-9.]*\) .*)$$/\1/p' CMakeLists.txt)

.PHONY: all configure test test-browser demo format clean deps bench asan fuzz windows test-windows \
  windows-zip install deb dist soak

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/install-deps

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

test: all
	@tools/install-deps package || echo "make test: the packaging tests skip without these tools"
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

SOAK_BOARDS ?= 5000
SOAK_TRIALS ?= 500

soak: all
	ZORVI_GENERATED_BOARDS=$(SOAK_BOARDS) $(BUILD)/zorvi_tests --gtest_filter='GeneratedBoardTest.*'
	ZORVI_LIVE_TRIALS=$(SOAK_TRIALS) $(BUILD)/zorvi_tests --gtest_filter='LiveWritersTest.Soak*'

test-browser: all
	@tools/install-deps browser
	tools/browser-test $(BUILD)

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

demo: configure
	cmake --build $(BUILD) --target zorvi -j $(JOBS)
	@tools/demo $(BUILD)

# The package is built as Debian builds its own: with dpkg-buildflags'
# hardening flags, in build-deb, the program alone.
deb: deps
	@tools/install-deps package
	@test -f $(BUILD)-deb/CMakeCache.txt || { \
	  eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  CXXFLAGS="$$CPPFLAGS $$CXXFLAGS" cmake -S . -B $(BUILD)-deb -DCMAKE_BUILD_TYPE=None; }
	cmake --build $(BUILD)-deb --target zorvi -j $(JOBS)
	deb=$$(tools/make-deb $(BUILD)-deb $(BUILD)-deb) && dpkg-deb --info "$$deb" && \
	  lintian --fail-on error,warning "$$deb" && echo "$$deb"

dist:
	@tools/install-deps package
	@mkdir -p $(BUILD)
	git archive --format=tar.gz --prefix=zorvi-$(VERSION)/ -o $(BUILD)/zorvi-$(VERSION).tar.gz HEAD
	@git diff --quiet HEAD || echo "make dist: changes not committed are not in the tarball" >&2
	@echo $(BUILD)/zorvi-$(VERSION).tar.gz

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

windows-zip: windows
	@tools/install-deps package
	rm -rf $(BUILD)-windows/stage
	DESTDIR= cmake --install $(BUILD)-windows --prefix $(abspath $(BUILD)-windows)/stage --strip
	tools/make-windows-zip $(BUILD)-windows/stage $(BUILD)-windows/zorvi-$(VERSION)-windows.zip
	@unzip -l $(BUILD)-windows/zorvi-$(VERSION)-windows.zip

test-windows: windows all
	tools/wine-prefix $(BUILD)-windows/wineprefix
	cd $(BUILD)-windows && ctest --output-on-failure
	tools/wine-screen-test $(BUILD)/zorvi $(BUILD)-windows/zorvi.exe $(BUILD)-windows/wineprefix \
	  $(BUILD)-windows/zorvi_tests.exe
	tools/wine-interop-test $(BUILD)/zorvi $(BUILD)-windows/zorvi.exe $(BUILD)-windows/wineprefix

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-windows $(BUILD)-deb
