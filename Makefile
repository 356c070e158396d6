# The README's commands. Everything goes through CMake presets and Ninja.
BUILD_DIR := build

.PHONY: all deps test-deps build run test package clean web serve windows

all: build

# What the Linux game, its build and its tests need (scripts/install-deps
# lists every group's packages and what each command installs).
deps:
	@./scripts/install-deps linux

# Everything `make test` needs.
test-deps:
	@./scripts/install-deps test

# Every target of the Linux build: the game, its tests, tools, benchmarks and
# package files, with warnings as errors.
build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

# A player's command: installs only what building and running the game needs
# and builds the game and its sounds, nothing else (the run preset, without
# warnings as errors, so that a newer compiler does not stop the game). A
# build folder that `make build` or `make test` made is used as it is. The
# game runs from the build folder, where the sounds are copied beside it and
# where it keeps its settings file.
run:
	@./scripts/install-deps run
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake --preset run >/dev/null
	@cmake --build --preset run
	cd $(BUILD_DIR) && ./quarzel

# The browser build: build-web/quarzel.html with its .js and .wasm, the
# sounds, the page icon, the app manifest, icons and service worker beside
# it, a static site for any web server; and build-web/quarzel-replay.js, the
# replay tool for Node.
web:
	@./scripts/install-deps web
	@cmake --preset web >/dev/null
	@cmake --build --preset web

# Serves the browser build on 127.0.0.1 (port PORT, 8080 unless given) and
# prints the address to open.
PORT ?= 8080
serve: web
	node tests/web/serve.mjs build-web $(PORT)

# The Windows version: build-win32/quarzel.exe, one 32-bit program that needs
# only Windows' own DLLs, and what a Windows player downloads:
# build-win32/quarzel-1.3-win32.zip and the per-user installer
# build-win32/quarzel-1.3-setup.exe. Installs MinGW-w64, Wine and NSIS first
# (make run needs none of them).
windows:
	@./scripts/install-deps windows
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32

# The tests run twice: in the default build, then in the sanitizer build
# (AddressSanitizer and UndefinedBehaviorSanitizer, build-asan/). The
# end-to-end window tests are timed against a real X server and are left out
# of the slower sanitizer run. The browser build is tested in Chromium
# (tests/web/) after the default build, whose replay tool it is compared with;
# the browser build's replay tool runs the replay scenarios under Node.
# The Windows build's tests run under Wine first; the default build's
# end-to-end tests then drive the Windows program under Wine too. The
# package's build (Debian's flags, build-package/: the package's files and
# the replay tool) runs the replay scenarios, whose traces must not change
# with those flags, and checks the package.
# Every build treats warnings as errors.
test: test-deps build web windows
	ctest --preset win32
	ctest --preset default
	ctest --preset web
	node --test --test-reporter=tap tests/web/web_test.mjs
	@cmake --preset package >/dev/null
	@cmake --build --preset package
	ctest --preset package
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	ctest --preset asan --label-exclude e2e

# The Debian package, build-package/quarzel_<version>_<arch>.deb: the game
# compiled and linked with the flags dpkg-buildflags gives (hardened) and
# stripped as Debian strips.
package:
	@./scripts/install-deps linux package
	@cmake --preset package >/dev/null
	@cmake --build --preset package --target qz_package_files
	cd build-package && cpack

clean:
	rm -rf $(BUILD_DIR) build-asan build-package build-web build-win32
