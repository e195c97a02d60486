#!/usr/bin/env bash
# Builds the Debian package (CPack, dependencies worked out by dpkg-shlibdeps)
# and checks it:
#   - its control data and contents, the desktop entry and the metainfo;
#   - its contents unpacked into a staging root: every library the programs
#     need is found (ldd), and the installed program starts offscreen with
#     the demo sensor and a script that takes a snapshot and a screenshot.
# With --chroot it also installs the package with only its declared
# dependencies (apt-get install ./PACKAGE.deb, no recommends) into a fresh
# Debian 12 made by debootstrap (needs root and a Debian mirror; the
# minimal system is kept in build/package/ for the next run) and starts the
# program there as an ordinary user.
#
#   scripts/package.sh [--chroot]
#
# The package lands in build/package/.  BUILD_DIR=... uses another build tree.
set -euo pipefail
cd "$(dirname "$0")/.."

chroot_check=0
for arg in "$@"; do
  case "$arg" in
    --chroot) chroot_check=1 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

build=${BUILD_DIR:-build}
out=$build/package
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

scripts/setup.sh
tools=(dpkg-dev desktop-file-utils appstream)
[ $chroot_check -eq 1 ] && tools+=(debootstrap)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$build" = build ]; then scripts/build.sh; else cmake --build "$build" -j "$(nproc)"; fi
mkdir -p "$out"
rm -f "$out"/*.deb
(cd "$build" && cpack -G DEB -B "$PWD/package" >/dev/null)
deb=$(ls "$out"/*.deb)
echo "== $deb"
dpkg-deb --field "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
case "$depends" in
  *libqt6widgets6*) ;;
  *) echo "package.sh: the dependencies were not worked out from the binaries: '$depends'" >&2; exit 1 ;;
esac
echo "== contents"
dpkg-deb --contents "$deb" | awk '{print $6}'

work=$(mktemp -d /tmp/qx-package-XXXXXX)
chmod 755 "$work"
cleanup() {
  if [ -n "${root:-}" ] && mountpoint -q "$root/proc" 2>/dev/null; then umount "$root/proc"; fi
  rm -rf "$work"
}
trap cleanup EXIT

stage=$work/stage
dpkg-deb -x "$deb" "$stage"
echo "== desktop entry and metainfo"
desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml

echo "== libraries of the staged programs"
for program in "$stage"/usr/bin/*; do
  if ldd "$program" | grep -q "not found"; then
    ldd "$program" | grep "not found" >&2
    echo "package.sh: $program needs libraries that are not there" >&2
    exit 1
  fi
  echo "$(basename "$program"): $(ldd "$program" | wc -l) libraries, all found"
done

# Runs the installed program offscreen as an ordinary user with a home of
# its own: the demo sensor, a snapshot and a screenshot, then the close.
# $1: a command prefix that reaches the system the program is installed in
# ("" or "chroot DIR"); $2: the directory for the run inside that system.
run_installed() {
  local prefix=$1 dir=$2 host=$3
  mkdir -p "$host/home"
  printf '1.5 snapshot %s/state.json\n1.8 screenshot %s/main.png\n2.2 close\n' "$dir" "$dir" > "$host/run.script"
  chmod 777 "$host"
  chown -R nobody "$host/home" 2>/dev/null || true
  local user=()
  [ "$(id -u)" -eq 0 ] && user=(runuser -u nobody --)
  $prefix "${user[@]}" env -i PATH=/usr/bin:/bin HOME="$dir/home" QT_QPA_PLATFORM=offscreen \
    "$program_path" --demo --script "$dir/run.script"
  grep -q "M-OPT-QX-25" "$host/state.json" || { echo "package.sh: the demo sensor did not answer" >&2; exit 1; }
  [ -s "$host/main.png" ] || { echo "package.sh: no screenshot" >&2; exit 1; }
  [ -f "$host/home/.config/M-OPT-QX-Vizoz/QX-Vizoz.ini" ] || { echo "package.sh: no settings file" >&2; exit 1; }
}

echo "== the staged program, offscreen"
program_path=$stage/usr/bin/M-OPT-QX-Vizoz
run_installed "" "$work/run" "$work/run"
cp "$work/run/main.png" "$out/staged-main.png"
echo "started, answered, took a snapshot, wrote its settings to ~/.config (screenshot: $out/staged-main.png)"

if [ $chroot_check -eq 1 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "package.sh: --chroot needs root" >&2; exit 1; }
  base=$out/bookworm-minbase.tar
  if [ ! -f "$base" ]; then
    echo "== making a minimal Debian 12 with debootstrap ($mirror)"
    debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
      { tail -20 "$work/debootstrap.log" >&2; exit 1; }
    tar -C "$work/base" -cf "$base" .
    rm -rf "$work/base"
  fi
  echo "== dpkg -i with only the declared dependencies, in a fresh Debian 12"
  root=$work/root
  mkdir -p "$root"
  tar -C "$root" -xf "$base"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"
  cp "$deb" "$root/tmp/"
  chroot "$root" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { tail -30 "$work/apt.log" >&2; exit 1; }
  chroot "$root" dpkg -s m-opt-qx-vizoz | grep -E '^(Status|Version)'
  chroot "$root" env -i PATH=/usr/bin:/bin M-OPT-QX-Vizoz --version
  program_path=/usr/bin/M-OPT-QX-Vizoz
  run_installed "chroot $root" /tmp/run "$root/tmp/run"
  cp "$root/tmp/run/main.png" "$out/chroot-main.png"
  echo "installed with its dependencies and started in the fresh system (screenshot: $out/chroot-main.png)"
fi
echo "== ok: $deb"
