# Quilo: the two commands a newcomer needs.
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test
# Also: make build, make bench, make package, make fuzz, make check-asan, make check-fresh, make format,
#       make clean

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build test run bench format clean

all: build

setup:
	@bash scripts/setup.sh

# Extra CMake settings, e.g. CMAKE_FLAGS=-DQUILO_WARNINGS_AS_ERRORS=ON (as CI builds).
CMAKE_FLAGS ?=

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@bash scripts/run.sh $(BUILD_DIR)/quilo

bench: setup
	@cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILO_BENCHMARKS=ON >/dev/null
	@cmake --build $(BUILD_DIR)-bench --target bench_quilo -j $(JOBS)
	@$(BUILD_DIR)-bench/bench/bench_quilo $(BENCH_ARGS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-package $(BUILD_DIR)-fuzz $(BUILD_DIR)-asan

# The Debian package, from a release build of the program alone:
#   make package && apt-get install ./$(BUILD_DIR)-package/quilo_*.deb
.PHONY: package
package: setup
	@cmake -S . -B $(BUILD_DIR)-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILO_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_DIR)-package -j $(JOBS)
	@rm -f $(BUILD_DIR)-package/quilo_*.deb
	@cd $(BUILD_DIR)-package && cpack -G DEB

# Data safety checks.
#   make fuzz        each libFuzzer harness (clang, ASan + UBSan) for FUZZ_SECONDS, seeded
#                    from fuzz/corpus; what it finds lands in $(BUILD_DIR)-fuzz/findings
#   make check-asan  the core, the windows and every test once more with ASan + UBSan (g++),
#                    in $(BUILD_DIR)-asan
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 16384
FUZZ_HARNESSES := licencefile settings date decimal csvimport
SANITIZERS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

.PHONY: fuzz check-asan
fuzz: setup
	@cmake -S . -B $(BUILD_DIR)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DQUILO_FUZZ=ON "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link $(SANITIZERS)" >/dev/null
	@cmake --build $(BUILD_DIR)-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_HARNESSES))
	@mkdir -p $(BUILD_DIR)-fuzz/findings
	@failed=; for h in $(FUZZ_HARNESSES); do \
		mkdir -p $(BUILD_DIR)-fuzz/work/$$h; \
		echo "fuzz_$$h: $(FUZZ_SECONDS) s"; \
		$(BUILD_DIR)-fuzz/tests/safety/fuzz/fuzz_$$h $(BUILD_DIR)-fuzz/work/$$h fuzz/corpus/$$h \
			-max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=20 -rss_limit_mb=4096 \
			-print_final_stats=1 -artifact_prefix=$(BUILD_DIR)-fuzz/findings/$$h- \
			> $(BUILD_DIR)-fuzz/$$h.log 2>&1 || failed="$$failed $$h"; \
		grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|check failed|SUMMARY' $(BUILD_DIR)-fuzz/$$h.log; \
	done; \
	if [ -n "$$failed" ]; then echo "Findings of:$$failed (inputs in $(BUILD_DIR)-fuzz/findings)"; exit 1; fi

check-asan: setup
	@cmake -S . -B $(BUILD_DIR)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=$(SANITIZERS)" \
		"-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZERS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(SANITIZERS)" >/dev/null
	@cmake --build $(BUILD_DIR)-asan -j $(JOBS)
	@cd $(BUILD_DIR)-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/safety/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900

# make check-fresh  make test as a new developer meets it: a bare Debian 12 (debootstrap minbase) in a
#                   chroot with only build-essential, cmake and git, a fresh clone of the committed
#                   HEAD, make test as root there. Needs root and Debian's mirrors; caches in
#                   /var/tmp/quilo-check-fresh (FRESH_DIR).
.PHONY: check-fresh
check-fresh:
	@bash scripts/check-fresh.sh
