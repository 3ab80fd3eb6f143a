#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what lands there:
# exactly the files of installed-files.txt, a manual page for every program,
# icons of the sizes their folders say, a valid desktop entry and metainfo, and
# programs that answer --help (in Russian) without a display.
#   check_install_tree.sh BUILD_DIR EXPECTED_LIST
set -uo pipefail
build="$1"
expected="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/usr"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "cmake --install failed"
  exit 1
fi

(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/installed"
grep -v '^#' "$expected" | sed '/^$/d' | LC_ALL=C sort >"$tmp/expected"
if ! diff -u --label "expected ($expected)" --label "installed (cmake --install)" \
    "$tmp/expected" "$tmp/installed" >"$tmp/diff"; then
  cat "$tmp/diff"
  fail "the install tree differs from the list: '-' lines are expected but not installed," \
       "'+' lines are installed but not listed. If the change is meant, update $expected" \
       "(a new program also needs its manual page, packaging/man/NAME.1.in)."
fi

for program in "$prefix"/bin/*; do
  name="$(basename "$program")"
  [[ -f "$prefix/share/man/man1/$name.1.gz" ]] || fail "bin/$name has no manual page share/man/man1/$name.1.gz"
done

# PNG header: width and height, big-endian, at bytes 16..23.
for png in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
  folder="$(basename "$(dirname "$(dirname "$png")")")"
  size="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
  [[ "$size" == "$folder" ]] || fail "${png#"$prefix"/} is $size, its folder says $folder"
done

# Hints (such as "more than one main category") are advice; errors and
# warnings fail.
desktop="$prefix/share/applications/vemo.desktop"
if ! desktop-file-validate "$desktop" >"$tmp/desktop.log" 2>&1 || grep -qE ': (error|warning):' "$tmp/desktop.log"; then
  cat "$tmp/desktop.log"
  fail "desktop-file-validate"
fi
for metainfo in "$prefix"/share/metainfo/*.xml; do
  if ! appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1; then
    cat "$tmp/appstream.log"
    fail "appstreamcli validate ${metainfo#"$prefix"/}"
  fi
done

# Manual pages without groff warnings, where man is at hand.
if command -v man >/dev/null; then
  for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "${page#"$prefix"/}: $warnings"
  done
fi

# Help must work on a machine without a display (a server, an ssh session).
for path in "$prefix"/bin/*; do
  program="$(basename "$path")"
  if ! out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$path" --help 2>&1)"; then
    fail "$program --help failed: $out"
  elif [[ "$out" != "Использование: $program "* ]]; then
    fail "$program --help printed: $out"
  fi
done

if ((failed)); then exit 1; fi
echo "install tree: $(wc -l <"$tmp/installed") files as listed, desktop entry and metainfo valid"
