BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run storefront clerk watch crawl test test-sanitized bench clean

deps:
	@scripts/install-deps

# The packages come first, also under make -j: configuring needs them.
$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The sample shop's storefront: started on 127.0.0.1 when it does not run yet
# (its store is kept in the per-user folder), and the sample shop pointed at it
# while it still has the example address.
STOREFRONT_PORT ?= 8351
# What the storefront needs: itself and the sample shop it is seeded from.
STOREFRONT_TARGETS = storefront_standin vb_sample_shop

# Builds only the named programs and the storefront, not the tests (make test
# builds those): the first build of one program takes minutes, not the whole tree.
define build_targets
	cmake --build $(BUILD) -j $(JOBS) --target $(1) $(STOREFRONT_TARGETS)
endef

storefront: configure
	$(call build_targets,)
	@scripts/storefront $(BUILD) $(STOREFRONT_PORT)

# Without a screen (a server, a container) the programs start on a virtual one.
run: configure
	$(call build_targets,vendbase)
	@scripts/storefront $(BUILD) $(STOREFRONT_PORT)
	@scripts/start-program $(BUILD) vendbase

# The other three programs, against the same storefront.
clerk: configure
	$(call build_targets,vendclerk)
	@scripts/storefront $(BUILD) $(STOREFRONT_PORT) --clerk
	@scripts/start-program $(BUILD) vendclerk

watch: configure
	$(call build_targets,vendwatch)
	@scripts/storefront $(BUILD) $(STOREFRONT_PORT)
	@scripts/start-program $(BUILD) vendwatch

crawl: configure
	$(call build_targets,vendcrawl)
	@scripts/storefront $(BUILD) $(STOREFRONT_PORT) --crawl
	@scripts/start-program $(BUILD) vendcrawl

# Every suite, as the terminal has DISPLAY; the suites that show web pages run
# once more with DISPLAY naming a virtual X screen (tests/CMakeLists.txt).
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitized build: AddressSanitizer and UndefinedBehaviorSanitizer over
# every target, in a folder of its own (cmake/Sanitize.cmake). Every program
# and test there carries the sanitizers' options and the suppressions of
# tests/sanitizers/ compiled in, so bin/vendbase and the others run as the
# tests do.
SANITIZED_BUILD ?= build-sanitized

test-sanitized: deps
	cmake -S . -B $(SANITIZED_BUILD) -G Ninja -DVB_SANITIZE=ON
	cmake --build $(SANITIZED_BUILD) -j $(JOBS)
	cd $(SANITIZED_BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks measure the program as users run it: an optimised build of its own
# (the everyday build keeps debug information and assertions).
BENCH_BUILD ?= build-release

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) --target benchmarks -j $(JOBS)
	$(BENCH_BUILD)/bin/bench_shop
	$(BENCH_BUILD)/bin/bench_maintenance
	$(BENCH_BUILD)/bin/bench_channel
	$(BENCH_BUILD)/bin/bench_catalog
	$(BENCH_BUILD)/bin/bench_pictures
	$(BENCH_BUILD)/bin/bench_upload
	$(BENCH_BUILD)/bin/bench_prices
	$(BENCH_BUILD)/bin/bench_characteristics
	$(BENCH_BUILD)/bin/bench_backup
	$(BENCH_BUILD)/bin/bench_server_backup
	$(BENCH_BUILD)/bin/bench_descriptions
	$(BENCH_BUILD)/bin/bench_bulk
	$(BENCH_BUILD)/bin/bench_promotions
	$(BENCH_BUILD)/bin/bench_goods_card
	$(BENCH_BUILD)/bin/bench_exchange
	$(BENCH_BUILD)/bin/bench_orders
	$(BENCH_BUILD)/bin/bench_watch
	$(BENCH_BUILD)/bin/bench_crawl
	$(BENCH_BUILD)/bin/bench_clerk
	$(BENCH_BUILD)/bin/bench_content

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZED_BUILD)
