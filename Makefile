# SPDX-License-Identifier: GPL-3.0-or-later
# The README's whole set-up: `make run` and `make test` install what is missing, build and go.
BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_TSAN ?= build-tsan
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 180
JOBS       ?= $(shell nproc)
export XDG_RUNTIME_DIR ?= /tmp/tobi-runtime-$(shell id -u)

.PHONY: soak game build run test test-plain test-long test-sanitize test-tsan test-desktops fuzz lint bench contact-sheet deb deb-check clean

# setup-GROUP installs the packages a target needs (see scripts/setup.sh): a player's `make run`
# gets the compiler, Qt, SDL and the fonts, and none of the test tools.
setup-%:
	@bash scripts/setup.sh $*
	@mkdir -p $(XDG_RUNTIME_DIR) && chmod 700 $(XDG_RUNTIME_DIR)

# Only the game: a fresh build folder is made with the tests off, and a folder that has them
# builds the game's target alone.
game: setup-game
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target tobi-game

run: game
	$(BUILD)/bin/tobi-game

# Everything, tests and benchmarks included: a folder made by `make run` has its tests turned on.
build: setup-dev
	@grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null \
	  || cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DCMAKE_BUILD_TYPE=RelWithDebInfo) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

# Runs the tests of build folder $(1), less those labelled $(2) when given and the desktop matrix
# (label desktops, `make test-desktops`), and with $(3) only those labelled $(3): first every
# deterministic test, once, where one failure fails the run; then the real-window tests (label
# realwindow), which time real windows on a shared machine: those that fail are named and run
# once more, and count only if they fail again.
define run_tests
cd $(1) && export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
  && ctest --output-on-failure -j $(JOBS) $(if $(3),-L '$(3)') -LE 'realwindow|desktops$(if $(2),|$(2))' \
  && if ! ctest --output-on-failure -j $(JOBS) -L realwindow $(if $(3),-L '$(3)') -LE 'desktops$(if $(2),|$(2))'; then \
       echo "needed a second run: $$(cut -d: -f2 Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')"; \
       ctest --output-on-failure --rerun-failed; \
     else echo "needed a second run: none"; \
     fi
endef

# make test is the developer's suite: every test but the long ones (label long: the whole plays
# with real keys, the screen reader's walk-through, the package build), which test-long runs.
test-plain: setup-test build
	$(call run_tests,$(BUILD),long)

test-long: setup-test build
	$(call run_tests,$(BUILD),,long)

test-sanitize: setup-test
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DTOBI_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(BUILD_SAN) -j $(JOBS)
	$(call run_tests,$(BUILD_SAN),nosan)

test: test-plain

# ThreadSanitizer: the unit, replay and real-window tests (not the installed or hostile ones);
# reports inside Qt, SDL, PulseAudio and GLib are suppressed in tests/tsan.supp, each with its reason.
# The build runs its own tools (the pictures and sounds), so they get the suppressions too.
test-tsan: export TSAN_OPTIONS = suppressions=$(CURDIR)/tests/tsan.supp second_deadlock_stack=1
test-tsan: setup-test
	cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=Debug -DTOBI_TSAN=ON -DBUILD_TESTING=ON
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	$(call run_tests,$(BUILD_TSAN),nosan)

# Every fuzz target (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) for
# FUZZ_SECONDS each; each keeps its corpus in $(BUILD_FUZZ)/fuzz between runs.
fuzz: setup-fuzz
	@[ -f $(BUILD_FUZZ)/CMakeCache.txt ] || cmake -S . -B $(BUILD_FUZZ) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTOBI_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_script fuzz_settings fuzz_sound_file fuzz_one_game fuzz_replay
	bash scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# clang-tidy (.clang-tidy) on every source of the game, its tools and tests, and cppcheck.
lint: setup-lint build
	bash scripts/lint.sh $(BUILD) $(JOBS)

# The stage on every desktop the machine can run, each compared with the replay of its own
# recording (label desktops): a desktop that cannot start here is skipped with its error.
test-desktops: setup-test build
	cd $(BUILD) && export SDL_AUDIODRIVER=dummy \
	  && if ! ctest --output-on-failure -L desktops; then \
	       echo "needed a second run: $$(cut -d: -f2 Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')"; \
	       ctest --output-on-failure --rerun-failed; \
	     fi

# Side by side in one run: the game against its floor, a whole real story, the replay's speed
# (bench/RESULTS.md, $(BUILD)/bench/timers.png). BENCH_OTHER=PATH/tobi-game measures another build too.
bench: build
	@bash scripts/setup.sh bench
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tobi-input-probe tobi-timer-bench tobi-mapwatch tobi-frame-watch tobi-minimal-window tobi-replay-bench
	bash bench/run.sh $(BUILD) $(BENCH_OTHER)

contact-sheet: build
	cmake --build $(BUILD) --target contact-sheet

# The Debian packages, built by dpkg-buildpackage from a copy of the tree: the game's .deb and its
# data's, the .buildinfo and the .changes land in $(BUILD)/package/.
deb: setup-deb
	bash scripts/build-deb.sh $(BUILD)/package $(JOBS)

# Installs the packages into a fresh Debian 12 and starts it there (downloads packages: minutes).
deb-check: setup-deb-check deb
	bash scripts/deb-check.sh $$(ls -t $(BUILD)/package/tobi-game_*.deb | head -1) \
	  $$(ls -t $(BUILD)/package/tobi-game-data_*.deb | head -1)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_TSAN) $(BUILD_FUZZ)

# Ten minutes of random real input under Xvfb; resident memory must stay flat after the first.
# Then forty random sessions, each stalled and killed: every recording replays to its real trace.
soak: build
	bash tests/xvfb/storm.sh $(BUILD)/bin/tobi-game 600 $(BUILD)/bin/x-close
	bash tests/xvfb/recording_kills.sh $(BUILD)/bin/tobi-game $(BUILD)/recording_kills 40
