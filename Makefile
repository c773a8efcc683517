# Quick start: `make run` and `make test` do all the set-up themselves.
BUILD ?= build
JOBS ?= $(shell nproc)
# What is built and what failed, not make's directory chatter nor the
# targets that were up to date.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
UP_TO_DATE := ^\[ *[0-9]+%\] (Built target|Automatic (MOC|RCC) for target)
CMAKE_OPTIONS ?=

.PHONY: all setup configure build run test package clean

all: build

setup:
	@bash scripts/setup.sh

# Quiet unless it fails; then its log says what is missing.
configure: setup
	@bash scripts/configure.sh $(BUILD) $(CMAKE_OPTIONS)

build: configure
	@set -o pipefail; cmake --build $(BUILD) -j$(JOBS) | { grep --line-buffered -Ev '$(UP_TO_DATE)' || true; }

# Failures, skipped tests and the summary; passing tests are in the log.
test: build
	@bash scripts/test.sh $(BUILD) $(JOBS)

# The Debian package, in the build folder.
package: build
	@cd $(BUILD) && cpack -G DEB

run: build
	@bash scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
