# make run            builds the two programs (nothing else) and starts morvalix on the bundled example data
# make test           builds everything and runs every test
# make bench          builds and runs the micro-benchmarks (Google Benchmark)
# make bench-session  measures a whole session against gretlcli and python3 (bench/session/run)
# make bench-scale    measures /x on a data set of a million rows against four peers (bench/scale/run)
RELEASE := build/release
SANITIZE := build/sanitize
FUZZ := build/fuzz
BENCH := build/bench
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure run test sanitize-test random-sessions fuzz-smoke bench bench-session bench-scale deps clean

all: configure
	@cmake --build $(RELEASE)

configure: deps
	@test -f $(RELEASE)/build.ninja || cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release

run: configure
	@cmake --build $(RELEASE) --target morvalix zelmor
	@$(RELEASE)/morvalix /iexamples/prices.dat

# ctest names a skipped test but hides its reason: tools/show-skipped prints it.
test: all
	@ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS); status=$$?; tools/show-skipped $(RELEASE); exit $$status

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-test: deps
	@test -f $(SANITIZE)/build.ninja || cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVALIX_SANITIZE=ON
	@cmake --build $(SANITIZE)
	@ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS); status=$$?; tools/show-skipped $(SANITIZE); exit $$status

# The sanitizer build's morvalix fed random keystroke scripts: RANDOM_RUNS runs or RANDOM_SECONDS
# seconds, whichever comes first, from the scripts of RANDOM_SEED.
RANDOM_RUNS ?= 3000
RANDOM_SECONDS ?= 120
RANDOM_SEED ?= 1
random-sessions: deps
	@test -f $(SANITIZE)/build.ninja || cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVALIX_SANITIZE=ON
	@cmake --build $(SANITIZE)
	@tools/random-sessions $(SANITIZE)/morvalix --runs $(RANDOM_RUNS) --seconds $(RANDOM_SECONDS) --seed $(RANDOM_SEED) \
	  --keep build/random-sessions-failures

# Every libFuzzer target for a bounded time (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 30
fuzz-smoke:
	@tools/ensure-deps --ci
	@test -f $(FUZZ)/build.ninja || CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVALIX_FUZZ=ON -DMORVALIX_TESTS=OFF
	@cmake --build $(FUZZ)
	@tools/run-fuzzers $(FUZZ) $(FUZZ_SECONDS)

# A release build of their own, without the tests; never part of the tests or of CI.
bench:
	@tools/ensure-deps --bench
	@test -f $(BENCH)/build.ninja || cmake -S . -B $(BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVALIX_BENCH=ON -DMORVALIX_TESTS=OFF
	@cmake --build $(BENCH)
	@$(BENCH)/bench/morvalix_bench $(BENCH_ARGS)

bench-session: all
	@bench/session/run $(SESSION_ARGS)

bench-scale: all
	@bench/scale/run $(SCALE_ARGS)

deps:
	@tools/ensure-deps

clean:
	rm -rf build
