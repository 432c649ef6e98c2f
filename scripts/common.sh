# Shared settings of the scripts: the build folder and the build command.
# QUARVEL_SANITIZE=1 selects a separate AddressSanitizer + UndefinedBehaviorSanitizer build.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${QUARVEL_SANITIZE:-0}" = "1" ]; then
  BUILD_DIR="${QUARVEL_BUILD_DIR:-$ROOT/build-asan}"
  SANITIZE=ON
else
  BUILD_DIR="${QUARVEL_BUILD_DIR:-$ROOT/build}"
  SANITIZE=OFF
fi
JOBS="${QUARVEL_JOBS:-$(nproc)}"

configure() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUARVEL_SANITIZE="$SANITIZE"
  fi
}

build() {
  configure
  cmake --build "$BUILD_DIR" -j "$JOBS"
}
