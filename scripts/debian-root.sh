# Sourced by scripts/check-package and scripts/check-fresh: a fresh minimal
# Debian 12 root made with debootstrap, from the mirror this machine's apt
# uses. Needs root and a private mount namespace (the callers make one).

# The Debian mirror this machine's apt uses (deb822 .sources or one-line lists).
mirror_of() {  # mirror_of SUITE
  local suite="$1" f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    if [[ "$f" == *.sources ]]; then
      awk -v suite="$suite" '
        /^[[:space:]]*$/ { if (uri != "" && hit) { print uri; exit } uri = ""; hit = 0; next }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) hit = 1 }
        END { if (uri != "" && hit) print uri }' "$f"
    else
      awk -v suite="$suite" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { if ($(i + 1) == suite) print $i; break } }' "$f"
    fi
  done | head -n1
}

# make_debian_root CACHE ROOT: a copy of the base kept in CACHE/base (made on
# first use) at ROOT, with apt's sources set, /proc and /dev mounted, and
# apt's downloads kept in CACHE/archives across runs.
make_debian_root() {
  local cache="$1" target="$2" mirror security
  mirror="$(mirror_of bookworm)"
  security="$(mirror_of bookworm-security)"
  mirror="${mirror:-http://deb.debian.org/debian}"
  mkdir -p "$cache/archives"
  if [[ ! -d "$cache/base" ]]; then
    echo "$(basename "$0"): debootstrap --variant=minbase bookworm from $mirror"
    rm -rf "$cache/base.tmp"
    debootstrap --variant=minbase bookworm "$cache/base.tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
      { tail -n 20 "$cache/debootstrap.log" >&2; return 1; }
    mv "$cache/base.tmp" "$cache/base"
  fi
  rm -rf "$target"
  cp -a "$cache/base" "$target"
  {
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    [[ -z "$security" ]] || echo "deb $security bookworm-security main"
  } >"$target/etc/apt/sources.list"
  cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true
  mount -t proc proc "$target/proc"
  mount --rbind /dev "$target/dev"
  mount --bind "$cache/archives" "$target/var/cache/apt/archives"
}
