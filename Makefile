# The two set-up commands: 'make run' builds and starts the program,
# 'make test' builds and runs every test. Both install the Debian packages
# they need when they are missing.

BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps test-deps configure build run test bench install clean

all: build

deps:
	@sh tools/install-deps.sh build

test-deps:
	@sh tools/install-deps.sh test

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@sh tools/run.sh $(BUILD)/app/KestraneSettings

test: test-deps
	@sh tools/test.sh

bench: test-deps
	@sh tools/bench.sh

# DESTDIR is honoured: make install DESTDIR=/tmp/stage PREFIX=/usr
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-tsan build-fuzz
