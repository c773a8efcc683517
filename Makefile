# Quick start: `make run` and `make test` do all the set-up themselves.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test package clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The Debian package, in the build folder.
package: build
	@cd $(BUILD) && cpack -G DEB

run: build
	@bash scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
