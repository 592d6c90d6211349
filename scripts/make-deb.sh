#!/usr/bin/env bash
# Builds the Debian package vesko-keyboard the Debian way (dpkg-buildpackage
# over debian/, dh with CMake) and leaves it in dist/. Installs what is
# missing for that first (through sudo when not root). The build runs on a
# copy of the source under build-deb/, so the work tree and build/ stay as
# they are; dpkg-buildpackage writes its results beside that copy.
#   scripts/make-deb.sh        -> dist/vesko-keyboard_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh --deb

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
cmake_version=$(sed -n 's/^project(vesko_keyboard VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
if [ "$upstream" != "$cmake_version" ]; then
  echo "debian/changelog is at $version but CMakeLists.txt at $cmake_version: add a changelog entry" >&2
  exit 1
fi

work="$root/build-deb"
src="$work/vesko-keyboard-$upstream"
rm -rf "$work"
mkdir -p "$src"
# What git knows of (committed or not, ignored files left out); a plain copy
# without the build folders where there is no git.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"
  done | tar -c --null -T - | tar -x -C "$src"
else
  tar -c --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=./artifacts . | tar -x -C "$src"
fi

# Build dependencies the program gained that deps.sh does not list yet.
if ! (cd "$src" && dpkg-checkbuilddeps 2>/dev/null); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get build-dep -y -qq --no-install-recommends "$src"
fi

# A compiler cache, when there is one, makes rebuilds of the same copy quick.
command -v ccache >/dev/null && export CMAKE_CXX_COMPILER_LAUNCHER=ccache
# No debug symbols package: only the program's package is handed out.
export DEB_BUILD_OPTIONS="parallel=$(nproc) noddebs ${DEB_BUILD_OPTIONS:-}"
(cd "$src" && dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  echo "dpkg-buildpackage failed; the whole log is $work/build.log" >&2
  exit 1
}

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="vesko-keyboard_${version}_${arch}.deb"
mkdir -p dist
rm -f dist/vesko-keyboard_*.deb
cp "$work/$deb" dist/
echo "$root/dist/$deb"
