# Set-up, build, test and run on a Debian 12 machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Precompiled headers are only cacheable with these allowances.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
# A precompiled header names its headers by absolute path, so a hit found through the preprocessed
# output could hand this checkout another checkout's header; only direct hits are taken.
export CCACHE_DEPEND := 1

.PHONY: deps configure build test run clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Prints the wall time of the whole build and test run, so build cost stays visible.
test:
	@start=$$(date +%s); \
	$(MAKE) --no-print-directory build && JOBS=$(JOBS) bash scripts/run-tests $(BUILD_DIR); \
	status=$$?; echo "[make test] build and tests took $$(( $$(date +%s) - start )) s"; exit $$status

run: build
	@if [ -x $(BUILD_DIR)/velbrin/velbrin ]; then \
	  $(BUILD_DIR)/velbrin/velbrin; \
	else \
	  echo "The velbrin executable is not part of this build yet."; exit 1; \
	fi

clean:
	rm -rf $(BUILD_DIR)

# Fuzz one target locally with libFuzzer: make fuzz FUZZ_TARGET=<name> CORPUS=<folder> SECONDS=900
# Without FUZZ_TARGET every fuzz target runs in turn, SECONDS each, from its own corpus.
FUZZ_DIR ?= build-fuzz
SECONDS ?= 600
.PHONY: fuzz
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELBRIN_FUZZ=ON
ifeq ($(FUZZ_TARGET),)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target velbrin_fuzz_targets
	while read -r target corpus; do \
	  mkdir -p $(FUZZ_DIR)/corpus-$$target && \
	  $(FUZZ_DIR)/fuzz/$$target -max_total_time=$(SECONDS) -fork=$(JOBS) $(FUZZ_DIR)/corpus-$$target $$corpus \
	    || exit 1; \
	done < $(FUZZ_DIR)/fuzz/targets
else
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGET)
	mkdir -p $(FUZZ_DIR)/corpus-$(FUZZ_TARGET)
	$(FUZZ_DIR)/fuzz/$(FUZZ_TARGET) -max_total_time=$(SECONDS) -fork=$(JOBS) $(FUZZ_DIR)/corpus-$(FUZZ_TARGET) $(CORPUS)
endif
