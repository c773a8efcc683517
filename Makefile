# Quick start: `make run` and `make test` do all the set-up themselves.
BUILD ?= build
JOBS ?= $(shell nproc)
# The build's own progress and the tests' results, not make's directory chatter.
MAKEFLAGS += --no-print-directory
CMAKE_OPTIONS ?=

.PHONY: all setup configure build run test clean

all: build

setup:
	@bash scripts/setup.sh

# Quiet unless it fails; then its log says what is missing.
configure: setup
	@bash scripts/configure.sh $(BUILD) $(CMAKE_OPTIONS)

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
