#!/usr/bin/env bash
# Configures and builds the program, its engine and its tests into build/ (or BUILD_DIR), with
# the sanitizers named in SP_SANITIZE (e.g. "address,undefined" or "thread"; empty for none);
# only the targets named in BUILD_TARGETS when it is set; BUILD_CONFIGURE_ONLY=1 configures it and
# builds nothing.
# A directory configured before with the same choices is not configured again: the build itself
# runs cmake again when a CMakeLists.txt changed.
set -eu
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
# A compiler cache (CMAKE_CXX_COMPILER_LAUNCHER=ccache) reuses the objects made with the test
# programs' precompiled header only when told what of it may differ.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# The choices as the cache holds them.
choices=("CMAKE_BUILD_TYPE:STRING=${BUILD_TYPE:-RelWithDebInfo}"
  "SP_SANITIZE:STRING=${SP_SANITIZE:-}" "SP_BUILD_TESTS:BOOL=ON")
held=$(grep -cxF "${choices[@]/#/-e}" "$dir/CMakeCache.txt" 2>/dev/null || true)
if [ "$held" != ${#choices[@]} ]; then
  # A new directory is built with ninja (a directory keeps the build tool it was made with).
  generator=()
  [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" "${choices[@]/#/-D}" >/dev/null
fi
[ "${BUILD_CONFIGURE_ONLY:-}" = 1 ] && exit 0
# BUILD_TARGETS (names separated by blanks) builds those targets alone.
read -r -a targets <<<"${BUILD_TARGETS:-}"
cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"}
