# Shared by the install tests: builds the examples against an installed tree with CMake and with
# pkg-config, runs each, and compares what it prints with what it must print.
#   build_and_run_examples SOURCE_DIR PREFIX WORK_DIR

# Takes the scripts' arguments (BUILD_DIR SOURCE_DIR) into `build` and `source_dir`, and makes
# `work`, a temporary folder removed on exit.
begin_check() {
  build=$1
  source_dir=$2
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect_output() {
  local program=$1 expected=$2
  shift 2
  local actual
  actual=$("$program" "$@") || fail "$program $* exited with $?"
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "$program printed something else"
  fi
}

run_examples() {
  local bin=$1 work=$2
  # Hermetic settings and an offscreen window system, as the tests have.
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"

  local tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/Kit 1/sub" "$tree/Kit 2"
  printf 'abc' >"$tree/a.txt"
  printf '' >"$tree/empty.png"
  printf '0123456789' >"$tree/Kit 1/sub/x.bin"
  expect_output "$bin/disk_summary" "files: 3
folders: 3
bytes: 13
900150983cd24fb0d6963f7d28e17f72  a.txt
d41d8cd98f00b204e9800998ecf8427e  empty.png" "$tree"

  expect_output "$bin/text_lists" "elements: 3
second: poires
last: cerises
soundex DUPONT: D153
soundex DUPOND: D153
soundex MARTIN: M635"

  expect_output "$bin/language_strings" "language: FR
66: Lecture de l'image impossible C1 !
language: EN
66: Unable to read the image C1!"

  # Opens its window offscreen, restores and saves its layout, and closes.
  expect_output "$bin/geometry_shapes" "centre in star: yes
corner in star: no
distance (0,0)-(3,4): 5.0
Roundf(2.345, 2): 2.35
points: 4
drawn pixels: 140"

  expect_output "$bin/imaging_thumbnail" "image: 200 x 100, 32 bits
written: 100 x 50, 32 bits
middle: red, corner: blue" "$work/thumbnail.png"
  [ -f "$work/thumbnail.png" ] || fail "imaging_thumbnail wrote no file"

  expect_output "$bin/registry_layouts" "" --once
  [ -f "$XDG_CONFIG_HOME/Quarvel/registry.ini" ] || fail "registry_layouts saved no layout"
}

build_and_run_examples() {
  local source=$1 prefix=$2 work=$3
  local examples="$source/examples"

  # CMake: find_package(quarvel CONFIG) through CMAKE_PREFIX_PATH.
  cmake -S "$examples" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
    fail "configuring the examples against $prefix"
  cmake --build "$work/cmake-build" >/dev/null || fail "building the examples with CMake"
  run_examples "$work/cmake-build" "$work/run-cmake"

  # pkg-config: the file finds its prefix from its own place.
  local pc_dir
  pc_dir=$(dirname "$(find "$prefix" -name quarvel.pc | head -n 1)")
  [ -f "$pc_dir/quarvel.pc" ] || fail "no quarvel.pc under $prefix"
  local cflags libs libdir
  cflags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags quarvel) || fail "pkg-config --cflags"
  libs=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --libs quarvel) || fail "pkg-config --libs"
  libdir=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --variable=libdir quarvel)
  mkdir -p "$work/pc-build"
  for source_file in "$examples"/*.cpp; do
    local name
    name=$(basename "$source_file" .cpp)
    # shellcheck disable=SC2086
    g++ $cflags "$source_file" -o "$work/pc-build/$name" $libs -Wl,-rpath,"$libdir" ||
      fail "building $name with pkg-config"
  done
  run_examples "$work/pc-build" "$work/run-pc"
}
