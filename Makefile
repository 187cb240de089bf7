# The two commands of the README: `make run` and `make test`; for Windows,
# `make windows` (build-windows/velk.exe) and `make test-windows`.
# Extra CMake settings go in CMAKE_FLAGS, e.g. `make test CMAKE_FLAGS=-DVELK_WERROR=ON`;
# `make install PREFIX=...` installs into PREFIX (DESTDIR is honoured), `make
# package` builds the Debian package $(BUILD)/velk_<version>_<arch>.deb;
# `make test-sanitize` and `make fuzz` build in folders of their own.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# The sanitizer and fuzzing builds live in folders of their own, so that their
# instrumented objects never mix with the ordinary build.
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_tokens fuzz_compute fuzz_line_editor fuzz_write_real fuzz_hundredths

# The Windows tests run under wine in the build's own prefix; a persistent
# wine server makes each start of a test program many times faster.
WINE_ENV = WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

.PHONY: all deps build run test install package test-sanitize fuzz fuzz-build clean windows-deps windows test-windows

all: build

# The installers run once, and again only when they change: a stamp in the
# build folder records that their packages were there. `make deps` checks
# again whatever the stamp says.
DEPS_STAMP = $(BUILD)/.deps-installed
WINDOWS_DEPS_STAMP = $(WINDOWS_BUILD)/.deps-installed

$(DEPS_STAMP): scripts/install-deps
	@scripts/install-deps
	@mkdir -p $(@D) && touch $@

$(WINDOWS_DEPS_STAMP): scripts/install-windows-deps
	@scripts/install-windows-deps
	@mkdir -p $(@D) && touch $@

deps:
	@scripts/install-deps
	@mkdir -p $(BUILD) && touch $(DEPS_STAMP)

build: $(DEPS_STAMP)
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd examples && ../$(BUILD)/velk

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

# detect_leaks stays on (the default); halt_on_error makes every report fatal.
test-sanitize: $(DEPS_STAMP)
	@cmake -S . -B $(SANITIZE_BUILD) -DVELK_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

fuzz-build: $(DEPS_STAMP)
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DVELK_FUZZ=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS) >/dev/null

# Each target runs for FUZZ_SECONDS, all at once, from its committed seed
# corpus; new inputs go to a scratch corpus in the build folder. A crash
# leaves its input as $(FUZZ_BUILD)/<target>/crash-* and fails the run.
fuzz: fuzz-build
	@FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers $(FUZZ_TARGETS)

windows-deps:
	@scripts/install-windows-deps
	@mkdir -p $(WINDOWS_BUILD) && touch $(WINDOWS_DEPS_STAMP)

windows: $(WINDOWS_DEPS_STAMP)
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# A fresh prefix is made once, before anything runs in parallel: test programs
# started while wine is still creating it fail at random. wineboot also starts
# wine's background services here, on /dev/null, so that none is started later
# holding the output pipe of a test program, which ctest would wait on forever.
test-windows: windows build
	@$(WINE_ENV) /usr/lib/wine/wineserver -p 2>/dev/null || true
	@$(WINE_ENV) /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 || true
	$(WINE_ENV) ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) </dev/null
	$(WINE_ENV) tests/windows/e2e.sh $(WINDOWS_BUILD) $(BUILD) </dev/null
	$(WINE_ENV) tests/windows/nec2table.sh $(WINDOWS_BUILD) $(BUILD)
	@! [ -s $(WINDOWS_BUILD)/wine/wine-run.log ] || cat $(WINDOWS_BUILD)/wine/wine-run.log

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
