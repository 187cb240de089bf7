# The two commands of the README: `make run` and `make test`; for Windows,
# `make windows` (build-windows/velk.exe) and `make test-windows`.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)

# The Windows tests run under wine in the build's own prefix; a persistent
# wine server makes each start of a test program many times faster.
WINE_ENV = WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

.PHONY: all deps build run test clean windows-deps windows test-windows

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd examples && ../$(BUILD)/velk

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

windows-deps:
	@scripts/install-windows-deps

windows: windows-deps
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows build
	@$(WINE_ENV) /usr/lib/wine/wineserver -p 2>/dev/null || true
	$(WINE_ENV) ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
	$(WINE_ENV) tests/windows/e2e.sh $(WINDOWS_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
