# The two commands of the quick start: `make play` and `make test`. Both install what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Window tests need a display; without one the tests run under a virtual X server.
XRUN := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x720x24")

FUZZ_SECONDS ?= 60
# The browser build: make web builds build-web/site/, make web-serve serves it (HOST=0.0.0.0 to
# reach it from a phone on the same network), make test-web runs it in headless Chromium,
# make bench-web measures it against the native build.
WEB_HOST ?= $(or $(HOST),127.0.0.1)
WEB_PORT ?= 8080

.PHONY: play test bench fuzz deps configure build clean web web-serve test-web bench-web server \
	server-run

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Playing needs only the game itself, not the tests and benchmarks.
play: configure
	@cmake --build $(BUILD) -j $(JOBS) --target purrwagon
	./$(BUILD)/purrwagon $(ARGS)

test: build
	cd $(BUILD) && $(XRUN) ctest --output-on-failure -j $(JOBS) --timeout 900

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPW_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@bash scripts/run-benchmarks $(BUILD)-bench

# Each libFuzzer target for FUZZ_SECONDS (clang; built in build-fuzz).
fuzz: deps
	@bash scripts/run-fuzz $(FUZZ_SECONDS)

web: configure
	@bash scripts/build-web $(BUILD)

web-serve:
	@test -f build-web/site/index.html || { echo "no site yet: run make web first" >&2; exit 1; }
	@echo "PURRWAGON in the browser: http://$(WEB_HOST):$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind $(WEB_HOST) --directory build-web/site

test-web: web
	@bash scripts/test-web

bench-web: web
	@bash scripts/bench-web $(BUILD)

# The leaderboard server; server-run serves it on http://127.0.0.1:8081/ with a PostgreSQL of its
# own under $(BUILD)/server-run (both stop on Ctrl+C).
server: configure
	@cmake --build $(BUILD) -j $(JOBS) --target purrwagon-server

server-run: server
	@bash scripts/server-run $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan build-tsan build-fuzz build-web
