# The two commands of the quick start: `make play` and `make test`. Both install what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Window tests need a display; without one the tests run under a virtual X server.
XRUN := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x720x24")

.PHONY: play test bench deps configure build clean server server-run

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

# The leaderboard server; server-run serves it on http://127.0.0.1:8081/ with a PostgreSQL of its
# own under $(BUILD)/server-run (both stop on Ctrl+C).
server: configure
	@cmake --build $(BUILD) -j $(JOBS) --target purrwagon-server

server-run: server
	@bash scripts/server-run $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan
