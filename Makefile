# Thin front end over CMake. `make run` starts the program, `make test` runs
# every test; both install the Debian packages they need when missing.

BUILD      ?= build
GENERATOR  := -G Ninja
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# Debian packages, by what needs them.
PKGS_BUILD := cmake ninja-build g++ libmpfr-dev libgmp-dev libgtest-dev pkgconf \
              qt6-base-dev libgl-dev fonts-liberation desktop-file-utils appstream \
              xvfb x11-utils dbus at-spi2-core python3-pyatspi librsvg2-bin \
              weston qt6-wayland libcli11-dev nlohmann-json3-dev help2man libfmt-dev \
              x11-xserver-utils qt6-gtk-platformtheme gnome-themes-extra python3-jsonschema python3-pytest
PKGS_BENCH := libbenchmark-dev
PKGS_FUZZ  := clang libclang-rt-dev
PKGS_LINT  := clang-format clang-tidy
PKGS_SHOT  := xvfb xauth x11-utils xdotool imagemagick
PKGS_DEB   := dpkg-dev file lintian
# The Python module: built by pybind11 for Debian's own python3 and numpy;
# its tests run under pytest against torch's casts, and chunked by Dask.
PKGS_PYTHON      := pybind11-dev python3-dev python3-numpy
PKGS_PYTHON_TEST := python3-pytest python3-torch python3-dask
PKGS_ARM64 := g++-aarch64-linux-gnu qemu-user libmpfr-dev:arm64 libgmp-dev:arm64 libgtest-dev:arm64
# The ports. Both build GMP and MPFR from Debian's source packages (m4,
# dpkg-dev), GoogleTest from Debian's googletest sources, and take CLI11 and
# nlohmann-json as headers; each is checked against this machine's own
# floatformats (PKGS_NATIVE_CLI).
PKGS_NATIVE_CLI := cmake ninja-build g++ python3 libmpfr-dev libgmp-dev libcli11-dev help2man \
                   nlohmann-json3-dev
PKGS_CROSS      := m4 dpkg-dev xz-utils googletest libcli11-dev nlohmann-json3-dev libfmt-dev
# Windows: MinGW-w64 for x86-64 and i686, wine to run both (wine32 comes from
# Debian's i386 architecture, which test-windows adds), zip for make dist;
# the window's icon made from its SVG (rsvg-convert, icotool), and the
# metric-compatible fonts that stand in for Arial and Courier New under wine.
PKGS_WINDOWS    := $(PKGS_CROSS) g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
                   wine wine64 wine32:i386 zip librsvg2-bin icoutils fonts-liberation
# WebAssembly: emscripten (with clang, lld and binaryen), node and npm.
PKGS_WASM       := $(PKGS_CROSS) emscripten nodejs
# The web page's icons, made from the window's SVG (rsvg-convert).
PKGS_WEB        := librsvg2-bin
# The web page's tests and benchmark: Debian's Chromium, headless, and fonts.
PKGS_WEB_TEST   := chromium fonts-liberation

# The second build of `make test`: AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
ASAN_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

# Installs the packages named in $(1) that are not installed yet. A name with
# an architecture (libmpfr-dev:arm64) must be installed for that one; a plain
# name for this machine's own architecture or as architecture "all", so that
# another architecture's copy does not count.
define install_missing
	@arch=$$(dpkg --print-architecture); missing=""; for p in $(1); do \
	  case $$p in \
	    *:*) dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' ;; \
	    *) dpkg-query -W -f='$${Architecture} $${Status}\n' $$p 2>/dev/null \
	         | grep -Eq "^($$arch|all) install ok installed" ;; \
	  esac || missing="$$missing $$p"; \
	done; \
	[ -z "$$missing" ] && exit 0; \
	if [ "$$(id -u)" = 0 ]; then sudo=""; \
	elif command -v sudo >/dev/null 2>&1; then sudo=sudo; \
	else \
	  echo "These Debian packages are missing:$$missing"; \
	  echo "Installing them needs root. As root, run:"; \
	  echo "  apt-get update && apt-get install --no-install-recommends$$missing"; \
	  echo "then run make again."; \
	  exit 1; \
	fi; \
	echo "Installing:$$missing"; \
	$$sudo apt-get update -qq && \
	DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq --no-install-recommends $$missing
endef

.PHONY: all deps build run lint test test-asan bench bench-first-paint fuzz screenshot deb lint-deb \
        python test-python bench-python \
        cross-arm64 cross-then-native native-cli windows-deps build-windows test-windows windows-screenshot \
        wasm-deps port-deps cross-prefixes \
        build-wasm test-wasm web serve-web web-test-deps test-web bench-web web-screenshot dist clean

all: build

deps:
	$(call install_missing,$(PKGS_BUILD))

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(GENERATOR)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Our own sources must be formatted as .clang-format says, and pass the
# checks in .clang-tidy (engine, records, command line, window). clang-tidy
# reads the build's compile_commands.json, so the build comes first.
LINT_FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' | grep -v '^ui/resources/')
# The Win32 window (ui/windows/, tests/windows/) includes Windows' headers,
# which clang-tidy cannot read here: it is formatted, not tidied.
LINT_TIDY_FILES   = $(shell git ls-files 'engine/*.cpp' 'record/*.cpp' 'cli/*.cpp' 'ui/*.cpp' | grep -v '^ui/windows/')
# The Python module where the build has it (make python), for its compile commands.
LINT_TIDY_FILES  += $(if $(wildcard $(BUILD)/python/CMakeFiles),$(shell git ls-files 'python/*.cpp'))
lint: build
	$(call install_missing,$(PKGS_LINT))
	clang-format --dry-run -Werror $(LINT_FORMAT_FILES)
	printf '%s\n' $(LINT_TIDY_FILES) | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet

# Builds only the program, not the tests, then starts it.
run:
	@echo "Building the program (the first build takes a few minutes)..."
	@$(MAKE) --no-print-directory deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target Project1
	$(BUILD)/ui/Project1

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan

# The same tests built with the sanitizers; any report fails the run.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: deps
	$(call install_missing,$(PKGS_BENCH))
	cmake -S . -B build-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFPE_BUILD_UI=OFF \
	  -DFPE_BUILD_TESTS=OFF -DFPE_BUILD_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target engine_bench floatformats strtold_filter
	build-bench/bench/engine_bench
	bench/cli_vs_strtold.sh build-bench/cli/floatformats build-bench/bench/strtold_filter
	/usr/bin/python3 bench/record_schema_bench.py build-bench/cli/floatformats cli/record.schema.json

# Time to the first frame of the window, against a bare Qt window (under Xvfb).
bench-first-paint: deps
	$(call install_missing,$(PKGS_BENCH))
	cmake -S . -B build-bench-ui $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFPE_BUILD_TESTS=OFF \
	  -DFPE_BUILD_CLI=OFF -DFPE_BUILD_BENCH=ON
	cmake --build build-bench-ui -j $(JOBS) --target first_paint_bare first_paint_window
	bench/first_paint.sh build-bench-ui/bench/first_paint_bare build-bench-ui/bench/first_paint_window

fuzz: deps
	$(call install_missing,$(PKGS_FUZZ))
	cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ -DFPE_BUILD_UI=OFF \
	  -DFPE_BUILD_TESTS=OFF -DFPE_BUILD_FUZZER=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize=fuzzer-no-link"
	cmake --build build-fuzz -j $(JOBS) --target decompose_fuzzer cli_fuzzer
	mkdir -p build-fuzz/corpus build-fuzz/cli_corpus fuzz/findings
	build-fuzz/fuzz/decompose_fuzzer build-fuzz/corpus fuzz/corpus -dict=fuzz/decompose.dict \
	  -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=fuzz/findings/ -print_final_stats=1
	build-fuzz/fuzz/cli_fuzzer build-fuzz/cli_corpus fuzz/cli_corpus -dict=fuzz/decompose.dict \
	  -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=fuzz/findings/ -print_final_stats=1

# The Python module, in $(BUILD)/python/floatformats/: PYTHONPATH=$(BUILD)/python
# imports it. Debian's own /usr/bin/python3, not one first on PATH, builds,
# tests and times it.
PYTHON := /usr/bin/python3

python: deps
	$(call install_missing,$(PKGS_PYTHON))
	cmake -S . -B $(BUILD) $(GENERATOR) -DFPE_BUILD_PYTHON=ON -DFPE_PYTHON=$(PYTHON)
	cmake --build $(BUILD) -j $(JOBS) --target floatformats_python floatformats

# pytest's exit status 5 (no test collected) fails the run as any other.
test-python: python
	$(call install_missing,$(PKGS_PYTHON_TEST))
	cd python/tests && PYTHONPATH=$(CURDIR)/$(BUILD)/python PYTHONDONTWRITEBYTECODE=1 \
	  FLOATFORMATS=$(CURDIR)/$(BUILD)/cli/floatformats $(PYTHON) -m pytest -p no:cacheprovider -q .

# encode against numpy's own astype(np.float16), and texts against the
# library's FromChars, in a release build of their own.
bench-python: deps
	$(call install_missing,$(PKGS_PYTHON))
	cmake -S . -B build-bench-python $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFPE_BUILD_UI=OFF \
	  -DFPE_BUILD_TESTS=OFF -DFPE_BUILD_PYTHON=ON -DFPE_PYTHON=$(PYTHON)
	cmake --build build-bench-python -j $(JOBS) --target floatformats_python python_text_bench
	PYTHONPATH=build-bench-python/python $(PYTHON) -P python/bench.py build-bench-python/python/python_text_bench

# Regenerates docs/screenshot.png from the real program under Xvfb.
screenshot: build
	$(call install_missing,$(PKGS_SHOT))
	docs/screenshot.sh $(BUILD)/ui/Project1 docs/screenshot.png

# The Debian packages, in build-deb/: the program's and python3-floatformats.
deb: deps
	$(call install_missing,$(PKGS_DEB) $(PKGS_PYTHON))
	cmake -S . -B build-deb $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DFPE_BUILD_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DFPE_BUILD_PYTHON=ON -DFPE_PYTHON=$(PYTHON)
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack
	@ls build-deb/*.deb

# The package held to lintian's default level: no error and no warning.
lint-deb: deb
	lintian --fail-on error,warning build-deb/*.deb

# The engine and its tests for 64-bit ARM, run under qemu-aarch64.
cross-arm64:
	@dpkg --print-foreign-architectures | grep -qx arm64 || \
	  $$( [ "$$(id -u)" = 0 ] || echo sudo ) dpkg --add-architecture arm64
	$(call install_missing,cmake ninja-build $(PKGS_ARM64))
	cmake -S . -B build-arm64 $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DFPE_BUILD_UI=OFF
	cmake --build build-arm64 -j $(JOBS)
	cd build-arm64 && ctest --output-on-failure -j $(JOBS)

# The arm64 cross-build, then the native build and its tests, on one machine:
# the arm64 libraries must not stand in for the native ones.
cross-then-native:
	$(MAKE) cross-arm64
	$(MAKE) test

# This machine's own floatformats, which the ports must match byte for byte:
# the one of $(BUILD) when that is configured, else a build of its own.
NATIVE_BUILD = $(if $(wildcard $(BUILD)/build.ninja),$(BUILD),build-native-cli)
NATIVE_CLI   = $(CURDIR)/$(NATIVE_BUILD)/cli/floatformats
# GMP, MPFR and GoogleTest built for a target are kept here, by version.
export FPE_CROSS_CACHE ?= $(HOME)/.cache/floatformats-cross
# The prefix of those for target $(1), made where missing (with this make's
# JOBS), printed.
cross_prefix = JOBS=$(JOBS) packaging/cross/cross-deps.sh $(1)
# Configures the cross build $(1) on the prefix $$prefix, with the cmake
# options $(2). A build configured on another prefix (the libraries or the
# compiler have changed since) starts its cache afresh, so that it finds
# every library in the new prefix.
define cross_configure
	{ if [ -f $(1)/CMakeCache.txt ] && \
	     ! grep -q "^FPE_CROSS_PREFIX:[A-Z]*=$$prefix$$" $(1)/CMakeCache.txt; then \
	    echo "$(1): the cross prefix has changed, configuring afresh"; rm -f $(1)/CMakeCache.txt; \
	  fi && \
	  cmake -S . -B $(1) $(GENERATOR) -DFPE_CROSS_PREFIX=$$prefix $(2) >/dev/null; }
endef
# The version, for the artefacts' names.
VERSION := $(shell sed -n 's/^project.floatformats VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Root's commands run as they are; anyone else's through sudo.
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

native-cli:
	$(call install_missing,$(PKGS_NATIVE_CLI))
	@[ -f $(NATIVE_BUILD)/build.ninja ] || cmake -S . -B $(NATIVE_BUILD) $(GENERATOR) \
	  -DCMAKE_BUILD_TYPE=Release -DFPE_BUILD_UI=OFF -DFPE_BUILD_TESTS=OFF
	cmake --build $(NATIVE_BUILD) -j $(JOBS) --target floatformats

# --- Windows: x86-64 and i686, built with MinGW-w64, run under wine ---------
WINDOWS_ARCHS := x86_64 i686

windows-deps:
	@echo "test-windows installs what is missing of:$(PKGS_WINDOWS)"
	@dpkg --print-foreign-architectures | grep -qx i386 || { \
	  echo "Adding Debian's i386 architecture (for wine32)"; $(SUDO) dpkg --add-architecture i386; }
	$(call install_missing,$(PKGS_WINDOWS))

# The prefixes of both are made side by side: most of the time of a first
# build is GMP's and MPFR's configure scripts, which run one test at a time.
build-windows: windows-deps native-cli
	@pids=""; for arch in $(WINDOWS_ARCHS); do \
	  $(call cross_prefix,$$arch-w64-mingw32) >/dev/null & pids="$$pids $$!"; \
	done; \
	for pid in $$pids; do wait $$pid || exit 1; done
	@for arch in $(WINDOWS_ARCHS); do \
	  prefix=$$($(call cross_prefix,$$arch-w64-mingw32)) && \
	  $(call cross_configure,build-windows-$$arch,-DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/$$arch-w64-mingw32.cmake \
	    -DFPE_BUILD_UI=OFF -DFPE_REFERENCE_FLOATFORMATS=$(NATIVE_CLI)) && \
	  echo "Building for Windows $$arch" && \
	  cmake --build build-windows-$$arch -j $(JOBS) || exit 1; \
	done

# Every test of both under one wine server (see packaging/cross/wine-session.sh).
test-windows: build-windows
	packaging/cross/test-windows.sh $(JOBS) $(WINDOWS_ARCHS)

# Regenerates docs/windows-screenshot.png from the real Project1.exe under
# wine on Xvfb.
windows-screenshot: build-windows
	$(call install_missing,$(PKGS_SHOT))
	docs/windows-screenshot.sh build-windows-x86_64/ui/windows/Project1.exe docs/windows-screenshot.png

# --- WebAssembly: emscripten, run under node ---------------------------------
# emcc's own tools need Debian's node modules (acorn). emcc is a Python
# program started for every file it compiles: Debian's own python3 starts it
# at once, where a python3 found first on PATH may be a slow shim.
WASM_GOALS := build-wasm test-wasm wasm-deps cross-prefixes web serve-web test-web bench-web web-screenshot dist
$(WASM_GOALS): export NODE_PATH := /usr/share/nodejs
$(WASM_GOALS): export EMSDK_PYTHON := /usr/bin/python3

wasm-deps:
	@echo "test-wasm installs what is missing of:$(PKGS_WASM)"
	$(call install_missing,$(PKGS_WASM))
	@command -v npm >/dev/null || { echo "Installing: npm"; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq --no-install-recommends npm; }

build-wasm: wasm-deps native-cli
	@prefix=$$($(call cross_prefix,wasm32-emscripten)) && \
	$(call cross_configure,build-wasm,-DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
	  -DFPE_BUILD_UI=OFF -DFPE_REFERENCE_FLOATFORMATS=$(NATIVE_CLI))
	cmake --build build-wasm -j $(JOBS)

test-wasm: build-wasm
	cd build-wasm && ctest --output-on-failure -j $(JOBS)

# --- The web page: a static site on the engine, in build-web/site/ -----------
# Built for speed at a key, with link-time optimisation: -O2 for the engine
# and emcc's wasm-opt (a third quicker per call than -Oz, for 15 % more
# bytes compressed). GMP and MPFR are the npm module's (one prefix for
# WebAssembly: see cross-deps.sh).
WEB_SITE   := build-web/site
SERVE_PORT ?= 8000

web: wasm-deps
	$(call install_missing,$(PKGS_WEB))
	@prefix=$$($(call cross_prefix,wasm32-emscripten)) && \
	$(call cross_configure,build-web,-DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
	  -DFPE_BUILD_UI=OFF -DFPE_BUILD_TESTS=OFF -DFPE_BUILD_WEB=ON \
	  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG -flto" \
	  "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-O2 -flto")
	cmake --build build-web -j $(JOBS) --target web_site
	@echo "The site is in $(WEB_SITE)/: copy that folder to any static host."

serve-web: web
	node web/serve.mjs $(WEB_SITE) $(SERVE_PORT)

# puppeteer-core and axe-core from web/package-lock.json; Chromium is Debian's.
web-test-deps: wasm-deps
	$(call install_missing,$(PKGS_WEB_TEST))
	cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --no-update-notifier >/dev/null

# The page in headless Chromium, against this machine's floatformats.
test-web: web native-cli web-test-deps
	FLOATFORMATS=$(NATIVE_CLI) node --test tests/web/

# Keystroke to painted result, and the page's compressed transfer.
bench-web: web web-test-deps
	node bench/web_bench.mjs $(WEB_SITE)

# Regenerates docs/web-screenshot.png from the page, made small by pngquant.
web-screenshot: web web-test-deps
	$(call install_missing,pngquant)
	node docs/web_screenshot.mjs $(WEB_SITE) build-web/web-screenshot.png
	pngquant --quality=70-90 --speed 1 --force --output docs/web-screenshot.png build-web/web-screenshot.png

# --- Both ports' prefixes at once --------------------------------------------
# What the ports install, then the three prefixes (both Windows targets and
# WebAssembly) made side by side, for CI to start beside the native steps:
# cross-prefixes installs nothing once port-deps has run, so it never meets
# another step's apt.
port-deps: windows-deps wasm-deps

cross-prefixes: port-deps
	@pids=""; for target in $(WINDOWS_ARCHS:%=%-w64-mingw32) wasm32-emscripten; do \
	  $(call cross_prefix,$$target) & pids="$$pids $$!"; \
	done; \
	status=0; for pid in $$pids; do wait $$pid || status=1; done; exit $$status

# --- Artefacts, in build-dist/ ------------------------------------------------
# floatformats-<version>-windows-<arch>.zip (the stripped program, README,
# licence and manual as text), floatformats-<version>-web.zip (the web page)
# and the npm package's tarball.
dist: build-windows build-wasm web
	$(call install_missing,zip groff-base bsdextrautils)
	packaging/dist.sh $(VERSION) build-dist $(NATIVE_BUILD) $(WINDOWS_ARCHS)

clean:
	rm -rf build build-*
