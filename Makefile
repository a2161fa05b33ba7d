# The build testing frameworks run (OpenBench: "make -j EXE=NAME [CXX=COMPILER]"): the
# engine alone, in Release, through CMake, copied to EXE. GoogleTest is not needed.
#
#   make                          ./rookery
#   make EXE=/path/to/binary      the binary there (a relative name: in this directory)
#   make CXX=clang++ EXE=rk       built with that compiler
#   make JOBS=4                   at most 4 compilers at once (default: every processor)
#   make BUILD_DIR=DIR            configure and build in DIR
#   make clean                    removes the build directories this Makefile made
#
# Each compiler gets a build directory of its own (build-make, or build-make-COMPILER),
# so that changing compilers never reuses another's cache.

EXE ?= rookery
JOBS ?= $(shell nproc 2>/dev/null || echo 4)

ifeq ($(filter command line environment environment override,$(origin CXX)),)
  BUILD_DIR := build-make
  COMPILER_SETTING :=
else
  BUILD_DIR := build-make-$(subst /,_,$(CXX))
  COMPILER_SETTING := -DCMAKE_CXX_COMPILER=$(CXX)
endif

.PHONY: all clean
all:
	MAKEFLAGS= cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(COMPILER_SETTING)
	MAKEFLAGS= cmake --build $(BUILD_DIR) --target rookery --parallel $(JOBS)
	cp -f $(BUILD_DIR)/rookery $(EXE)

clean:
	rm -rf build-make build-make-*
