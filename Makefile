# Quilo: the two commands a newcomer needs.
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test
# Also: make build, make bench, make format, make clean

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build test run bench format clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@bash scripts/run.sh $(BUILD_DIR)/quilo

bench: setup
	@cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILO_BENCHMARKS=ON >/dev/null
	@cmake --build $(BUILD_DIR)-bench -j $(JOBS)
	@for b in $(BUILD_DIR)-bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench

# The Debian package, from a release build of the program alone:
#   make package && apt-get install ./$(BUILD_DIR)-package/quilo_*.deb
.PHONY: package
package: setup
	@cmake -S . -B $(BUILD_DIR)-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILO_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_DIR)-package -j $(JOBS)
	@rm -f $(BUILD_DIR)-package/quilo_*.deb
	@cd $(BUILD_DIR)-package && cpack -G DEB
