# The README's commands. Everything goes through CMake presets and Ninja.
BUILD_DIR := build

.PHONY: all deps test-deps build run test package clean web serve

all: build

# What the Linux game, its build and its tests need.
deps:
	@./scripts/install-deps linux

# Everything `make test` needs.
test-deps:
	@./scripts/install-deps test

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

# The game runs from the build folder, where the sounds are copied beside it
# and where it keeps its settings file.
run: build
	cd $(BUILD_DIR) && ./quarzel

# The browser build: build-web/quarzel.html with its .js, .wasm and .data,
# the sounds and the page icon beside it, a static site for any web server.
web:
	@./scripts/install-deps web
	@cmake --preset web >/dev/null
	@cmake --build --preset web

# Serves the browser build on 127.0.0.1 (port PORT, 8080 unless given) and
# prints the address to open.
PORT ?= 8080
serve: web
	node tests/web/serve.mjs build-web $(PORT)

# The tests run twice: in the default build, then in the sanitizer build
# (AddressSanitizer and UndefinedBehaviorSanitizer, build-asan/). The
# end-to-end window tests are timed against a real X server and are left out
# of the slower sanitizer run. The browser build is tested in Chromium
# (tests/web/) after the default build, whose replay tool it is compared with.
test: test-deps build web
	ctest --preset default
	node --test --test-reporter=spec tests/web/web_test.mjs
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	ctest --preset asan --label-exclude e2e

# The Debian package, build/quarzel_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack

clean:
	rm -rf $(BUILD_DIR) build-asan build-web
