# make run   installs what is missing, builds and starts Tarvel
# make test  installs what is missing, builds and runs every test (GUI tests on Qt's offscreen
#            platform, desktop tests in an X session of their own)
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all setup configure build test run clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found (DISPLAY is not set), so Tarvel cannot open its window here; without a desktop use: $(BUILD)/bin/tarvel-cli --help"; \
	else \
	  $(BUILD)/bin/tarvel; \
	fi

clean:
	rm -rf $(BUILD)
