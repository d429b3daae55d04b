# The front door: `make run` plays, `make test` runs every test.
# Both install what is missing first (Debian packages; sudo when not root).

BUILD_DIR := build
TEST_DIR  := build-asan
JOBS      ?= $(shell nproc)

PACKAGES := cmake ninja-build g++ pkg-config \
	libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
	libpugixml-dev libcli11-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev \
	python3-pil sox libsox-fmt-mp3 lame fonts-liberation2 fonts-noto-color-emoji \
	clang libclang-rt-14-dev clang-format xvfb xdotool openbox love \
	desktop-file-utils dpkg-dev file x11-utils lintian man-db libx11-dev \
	python3-pyflakes shellcheck

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: setup build run test test-clang pin-traces fuzz soak bench format format-check clean install package \
	web-setup web web-test web-browser-test serve-web

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_TESTS=OFF

build: setup $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: the window cannot open. Play headless instead: build/bramblewick --headless --autoplay (see README.md)."; \
	else ./$(BUILD_DIR)/bramblewick; fi

# The game installed like any other: the binary in PREFIX/bin, its assets
# in PREFIX/share/bramblewick, a menu entry and its icon; DESTDIR stages it.
PREFIX ?= /usr/local

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# A Debian package of the same files under /usr (the binary in /usr/games):
# build/bramblewick_*.deb. Its maintainer is MAINTAINER ("Name <mail>"; by
# default DEBFULLNAME and DEBEMAIL, as Debian's tools take them, else git's
# user.name and user.email), its homepage HOMEPAGE (by default the web
# address of git's remote origin, else none).
MAINTAINER ?= $(shell if [ -n "$$DEBEMAIL" ]; then echo "$${DEBFULLNAME:-$$(git config user.name)} <$$DEBEMAIL>"; \
	elif git config user.email >/dev/null; then echo "$$(git config user.name) <$$(git config user.email)>"; fi)
HOMEPAGE ?= $(shell git remote get-url origin 2>/dev/null | sed -n 's|\.git$$||; /^https:\/\//p')

package: build
	cmake -S . -B $(BUILD_DIR) -DBW_MAINTAINER="$(MAINTAINER)" -DBW_HOMEPAGE="$(HOMEPAGE)" >/dev/null
	cmake --build $(BUILD_DIR) --target debian_changelog
	cd $(BUILD_DIR) && cpack -G DEB

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBW_SANITIZE=ON \
	  -DBW_ASSET_DIR=$(CURDIR)/$(BUILD_DIR)/assets

test: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The pinned traces of tests/e2e/test_determinism.cpp written anew into
# tests/e2e/pinned/ by the sanitizer build; it prints each new hash to pin.
pin-traces: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS) --target e2e_tests bramblewick assets
	cd $(TEST_DIR) && BW_PIN_TRACES=1 ./e2e_tests --gtest_filter='Determinism.*PlaysAsPinned'

# The same product and tests built with clang (optimised, warnings are
# errors there too), so that neither compiler's build can break unseen.
CLANG_DIR := build-clang

$(CLANG_DIR)/build.ninja:
	CXX=clang++ cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBW_ASSET_DIR=$(CURDIR)/$(BUILD_DIR)/assets

test-clang: setup $(CLANG_DIR)/build.ninja
	cmake --build $(CLANG_DIR) -j $(JOBS)
	cd $(CLANG_DIR) && ctest --output-on-failure -j $(JOBS)

# The long forms of the reliability checks. Each part is one recipe line.
# The monkey's is a million random touches over every screen on the
# optimised build; SOAK_SEED picks another run of it.
SOAK_TOUCHES ?= 1000000
SOAK_SEED    ?= 1

soak: setup $(TEST_DIR)/build.ninja $(BUILD_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && BW_ASSET_SWEEP=all ./e2e_tests --gtest_filter='ReliabilityAssets.*'
	cmake --build $(BUILD_DIR) -j $(JOBS)
	./$(BUILD_DIR)/bramblewick --headless --monkey $(SOAK_TOUCHES) --seed $(SOAK_SEED)

# The readers of outside files under libFuzzer (clang), each for
# FUZZ_SECONDS, seeded from fuzz/seeds/ and the real assets.
FUZZ_DIR     := build-fuzz
FUZZ_SECONDS ?= 60

$(FUZZ_DIR)/build.ninja:
	CXX=clang++ cmake -S fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

fuzz: setup $(BUILD_DIR)/build.ninja $(FUZZ_DIR)/build.ninja
	cmake --build $(BUILD_DIR) --target assets
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	fuzz/run.sh $(FUZZ_DIR) $(BUILD_DIR)/assets $(FUZZ_SECONDS)

# The performance figures of BENCH.md on this machine, from the optimised
# build: per-frame costs, screen changes, memory, launch and the sprite bench
# (the window's under xvfb-run when there is no display, the LOVE peer when
# love is installed). Each goal that is a ratio to a yardstick is taken over
# BENCH_ROUNDS interleaved rounds.
# SFML is a peer of the sprite bench only: the bench installs it, the game
# and its tests never need it; bw_sfml_sprites is built when CMake found it.
BENCH_TARGETS := bramblewick bw_bench bw_flow bw_bare_sprites bw_first_present bw_teardown
BENCH_PACKAGES := libsfml-dev
BENCH_ROUNDS  ?= 5

bench: setup $(BUILD_DIR)/build.ninja
	@$(MAKE) --no-print-directory setup PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(BENCH_TARGETS) \
	  $$(cmake --build $(BUILD_DIR) --target help | grep -q '^bw_sfml_sprites:' && echo bw_sfml_sprites)
	/usr/bin/python3 bench/report.py $(BUILD_DIR) --rounds $(BENCH_ROUNDS)

# .clang-format settles the layout of every C++ file; CI checks it, and
# that the Python passes pyflakes and the shell scripts shellcheck.
FORMATTED = $(shell git ls-files '*.cpp' '*.h')
PYTHON    = $(shell git ls-files '*.py')
SHELL_SCRIPTS = $(shell git ls-files '*.sh') .ci/run

format: setup
	clang-format -i $(FORMATTED)

format-check: setup
	clang-format --dry-run --Werror $(FORMATTED)
	/usr/bin/python3 -m pyflakes $(PYTHON)
	shellcheck $(SHELL_SCRIPTS)

# The web build (web/): Debian's emscripten, and SDL2 and its companions,
# FreeType, zlib and pugixml built with it from Debian's source packages into
# WEB_CACHE, once; later builds reuse them. build-web/ holds the game for
# the web and the headless harness that runs under node.
WEB_DIR   := build-web
WEB_CACHE ?= $(HOME)/.cache/bramblewick-web
BROWSER_TESTS := tests/web/browser

web-setup:
	sh web/setup.sh
	BW_WEB_CACHE=$(WEB_CACHE) JOBS=$(JOBS) bash web/deps.sh
	@# puppeteer-core alone, pinned by its lock file; it never downloads a browser.
	@[ -e $(BROWSER_TESTS)/node_modules/puppeteer-core/package.json ] || \
	  (cd $(BROWSER_TESTS) && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)

# Emscripten's tools are node scripts that need Debian's node modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs

$(WEB_DIR)/build.ninja:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DBW_TESTS=OFF -DBW_BENCH=OFF -DBW_WEB_CACHE=$(WEB_CACHE) \
	  -DBW_ASSET_DIR=$(CURDIR)/$(BUILD_DIR)/assets -DBW_NATIVE_BINARY=$(CURDIR)/$(BUILD_DIR)/bramblewick

web: setup web-setup $(WEB_DIR)/build.ninja
	$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

# The web build's tests: the numbers-as-text table under node, and the
# traces of the harness under node against the native build's.
web-test: web build
	cd $(WEB_DIR) && ctest --output-on-failure -j $(JOBS)

# The page played in Debian's chromium, headless, from a local server; the
# screenshots of each screen are kept in build-web/browser-test/.
# Each script of BROWSER_SCRIPTS in turn, its screenshots in a folder of its own.
BROWSER_SCRIPTS := play load install tabs ads software view zoom
web-browser-test: web
	@set -e; for t in $(BROWSER_SCRIPTS); do \
	  echo "web-browser-test: $$t"; \
	  node $(BROWSER_TESTS)/$$t.mjs --site $(WEB_DIR)/site --out $(WEB_DIR)/browser-test/$$t; \
	done

# build-web/site/ served as a static host that serves the compressed copies
# would; HOST=0.0.0.0 for a phone on the same network.
HOST ?= 127.0.0.1
PORT ?= 8000
serve-web: web
	@if [ "$(HOST)" = 0.0.0.0 ]; then \
	  for a in $$(hostname -I 2>/dev/null); do echo "Bramblewick: http://$$a:$(PORT)/ (on this network)"; done; \
	else echo "Bramblewick: http://$(HOST):$(PORT)/"; fi
	@echo "Ctrl+C stops the server."
	/usr/bin/python3 tools/serve_site.py $(WEB_DIR)/site --bind $(HOST) --port $(PORT)

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(CLANG_DIR) $(FUZZ_DIR) $(WEB_DIR)
