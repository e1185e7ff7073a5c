# Set-up, build, test and run on a Debian 12 machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build test run clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	bash scripts/run-tests $(BUILD_DIR)

run: build
	@if [ -x $(BUILD_DIR)/velbrin/velbrin ]; then \
	  $(BUILD_DIR)/velbrin/velbrin; \
	else \
	  echo "The velbrin executable is not part of this build yet."; exit 1; \
	fi

clean:
	rm -rf $(BUILD_DIR)
