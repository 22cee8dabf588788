BUILD     ?= build
SANITIZE  ?= build-sanitize
JOBS      ?= $(shell nproc)
GENERATOR ?= Ninja
PREFIX    ?= /usr/local
# WERROR=ON makes every compiler warning an error (CI sets it).
WERROR    ?=
CTEST_ENV  = QT_QPA_PLATFORM=offscreen

CONFIGURE = cmake -S . -B $(1) -G "$(GENERATOR)" $(if $(WERROR),-DMORVANE_WERROR=$(WERROR))
# The system's own directories need root; a prefix of your own does not.
SUDO = $(if $(filter 0,$(shell id -u)),,$(if $(shell test -w $(PREFIX) && echo y),,sudo))

.PHONY: all deps windows-deps windows test-windows configure program build run test test-sanitize package install uninstall clean

all: build

deps:
	@bash scripts/install-deps.sh

# The Windows toolchain (two hours or more on two cores, once): see README.
windows-deps:
	@bash scripts/windows-deps.sh

# Morvane for Windows, cross-built with MinGW-w64 against that toolchain, into
# $(WINDOWS_BUILD): Morvane-<version>-win64-setup.exe and Morvane-<version>-win64.zip.
WINDOWS_BUILD  ?= build-windows
WINDOWS_PREFIX ?= $(shell bash scripts/windows-cache.sh)/current
WINDOWS_READY   = test -f $(WINDOWS_PREFIX)/.stamps/complete || \
	{ echo "No Windows toolchain in $(WINDOWS_PREFIX): make windows-deps builds it (see README)"; exit 1; }

# Objects compiled for Windows are kept beside the toolchain when ccache is there, so
# that a fresh clone (CI's) compiles only what changed.
WINDOWS_CCACHE = $(if $(shell command -v ccache),CCACHE_DIR=$(dir $(WINDOWS_PREFIX))ccache CCACHE_BASEDIR=$(CURDIR))
WINDOWS_LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

windows:
	@$(WINDOWS_READY)
	cmake -S . -B $(WINDOWS_BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release $(WINDOWS_LAUNCHER) \
	      -DCMAKE_TOOLCHAIN_FILE=$(WINDOWS_PREFIX)/lib/cmake/Qt6/qt.toolchain.cmake \
	      -DMORVANE_WINDOWS_PREFIX=$(WINDOWS_PREFIX) -DBUILD_TESTING=ON $(if $(WERROR),-DMORVANE_WERROR=$(WERROR))
	$(WINDOWS_CCACHE) cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && cpack

# Every test of the Windows build under Wine (on a virtual display: Qt's offscreen
# platform still makes windows Wine draws), and morvane-sets.exe against the Linux
# build's morvane-sets byte for byte. A test that fails is run once more: under Wine a
# window test has failed with no output at all (1 run in 11 of platform.listfiles), and
# the log still shows the failed run.
test-windows: windows program
	cmake $(WINDOWS_BUILD) -DMORVANE_LINUX_SETS=$(CURDIR)/$(BUILD)/tools/morvane-sets
	cd $(WINDOWS_BUILD) && xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --timeout 600 \
	    --repeat until-pass:2 -j $(JOBS)

# Configured once with the defaults; `make test` and the options given to cmake later
# stay in the cache.
$(BUILD)/CMakeCache.txt: | deps
	$(call CONFIGURE,$(BUILD))

configure: deps $(BUILD)/CMakeCache.txt

# The program and its command-line companion, nothing else.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target Morvane morvane-sets

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target Morvane
	./$(BUILD)/Morvane

# Every CTest test, the engine fuzzer's short run included.
test: deps
	$(call CONFIGURE,$(BUILD)) -DBUILD_TESTING=ON -DMORVANE_FUZZ=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && $(CTEST_ENV) ctest --output-on-failure -j $(JOBS)

# Every CTest test again, built for Debug with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; the first report ends the test with its stack. The
# engine fuzzer is left out of this build: it is always compiled with both
# sanitizers, and `make test` runs it.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
               LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

test-sanitize: deps
	$(call CONFIGURE,$(SANITIZE)) --no-warn-unused-cli \
	      -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON -DBUILD_TESTING=ON -DMORVANE_FUZZ=OFF
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && $(CTEST_ENV) $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# A Debian package of the program: $(BUILD)/morvane_<version>_<arch>.deb
package: program
	cd $(BUILD) && cpack -G DEB

# Into $(PREFIX) (/usr/local unless given); `make uninstall` takes it away again.
install: program
	$(SUDO) cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "Nothing installed from $(BUILD)"; exit 1; }
	$(SUDO) xargs -d '\n' rm -f -- < $(BUILD)/install_manifest.txt
	rm -f $(BUILD)/install_manifest.txt

clean:
	rm -rf $(BUILD) $(SANITIZE) $(WINDOWS_BUILD)
