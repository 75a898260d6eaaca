# The two set-up commands: 'make run' builds and starts the program,
# 'make test' builds and runs every test. Both install the Debian packages
# they need when they are missing.

BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
export JOBS

.PHONY: all deps test-deps configure build run test bench install uninstall \
	newcomer-check clean

all: build

deps:
	@sh tools/install-deps.sh build

test-deps:
	@sh tools/install-deps.sh test

# The program and its add-ons only: the tests, and GoogleTest with them,
# belong to 'make test'.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_INSTALL_PREFIX=$(PREFIX) -DBUILD_TESTING=OFF $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@sh tools/run.sh $(BUILD)/app/KestraneSettings

test: test-deps
	@sh tools/test.sh

bench: test-deps
	@sh tools/bench.sh

# Build as yourself, install with sudo: 'make && sudo make install'. Run
# through sudo, a build that is missing or out of date is brought up to
# date as the user who owns the checkout, never as root. DESTDIR is
# honoured: make install PREFIX=/usr DESTDIR=/tmp/stage
install:
	@sh tools/install.sh install "$(BUILD)" "$(PREFIX)" "$(DESTDIR)"

# Removes what the last 'make install' put in place (its manifest is
# $(BUILD)/install_manifest.txt).
uninstall:
	@sh tools/install.sh uninstall "$(BUILD)" "$(PREFIX)" "$(DESTDIR)"

# The README's two commands in a fresh Debian 12 chroot, as a newcomer:
# see tools/newcomer-check.sh. Needs root (or sudo); not part of 'make test'.
newcomer-check:
	@bash tools/newcomer-check.sh $(NEWCOMER_FLAGS)

clean:
	rm -rf build build-asan build-tsan build-fuzz
