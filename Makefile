# make run   installs what is missing, builds, starts the editor
# make test  installs what is missing, builds, runs every test headless
# make test-asan  the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# make screenshots  pictures of every window, into docs/screenshots
# make bench   speed figures (not part of make test)
# make install  installs the program, its desktop entry, icons and file types under PREFIX
# make deb     a Debian package, in build/

PACKAGES := cmake ninja-build g++ make qt6-base-dev qt6-l10n-tools zlib1g-dev libtomlplusplus-dev desktop-file-utils dpkg-dev \
            lintian appstream man-db
BUILD := build
ASAN_BUILD := build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

ifeq ($(shell id -u),0)
SUDO :=
else
SUDO := sudo
endif

.PHONY: all run test test-asan build build-asan deps clean screenshots bench install deb

all: build

# Installs the Debian packages the build needs, and only those missing.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARVEL_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quarvel

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Speed figures: start-up, file, each window; see docs/performance.md.
bench: build
	cmake --build $(BUILD) --target quarvel_bench -j $(JOBS)
	./$(BUILD)/quarvel_bench

# Pictures of every window over a made-up game image, into docs/screenshots.
screenshots: build
	cmake --build $(BUILD) --target quarvel_screenshots -j $(JOBS)
	./$(BUILD)/quarvel_screenshots docs/screenshots

install: build
	$(SUDO) cmake --install $(BUILD) --prefix $(PREFIX)
	-$(SUDO) update-mime-database $(PREFIX)/share/mime >/dev/null 2>&1
	-$(SUDO) update-desktop-database $(PREFIX)/share/applications >/dev/null 2>&1

deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
