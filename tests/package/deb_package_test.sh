#!/usr/bin/env bash
# Builds the .deb with cpack, has lintian check it against Debian's rules,
# unpacks it into a scratch root as dpkg would lay it out, and checks it from
# there: its control fields and dependencies, the installed files, and both
# programs running. The window part runs when the helper that closes a window
# is given, that is when the window is built.
# Usage: deb_package_test.sh CPACK-CONFIG VERSION [CLOSE-WINDOW-HELPER]
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

cpack_config=$1
version=$2
close_window=${3:-}

scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== building the package"
cpack -G DEB --config "$cpack_config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack did not build the package"; }
debs=("$scratch"/out/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  fail "expected one .deb, found: ${debs[*]}"
fi
deb=${debs[0]}
echo "built $(basename "$deb")"

echo "== lintian"
# Errors and warnings fail; informational tags are shown but allowed.
lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log"; fail "lintian finds errors or warnings"; }
grep -v 'running with root privileges' "$scratch/lintian.log" || true

echo "== control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == titration ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version '$(field Version)' is not the project's $version"
[[ $(field Section) == science ]] || fail "Section is '$(field Section)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
echo "Depends: $depends"

needed=(libc6 libstdc++6)
if [[ -n $close_window ]]; then
  needed+=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libpq5)
fi
for name in "${needed[@]}"; do
  [[ ",$depends" =~ [,|]\ *"$name"( |,|$) ]] || fail "Depends lacks $name"
done

# Every dependency must be met on this machine, version included: then the
# package installs here, and the programs below run on what it names.
installed_version() {
  dpkg-query -W -f='${db:Status-Status} ${Version}\n' "$1" 2>/dev/null |
    awk '$1 == "installed" { print $2; exit }'
}
met() {  # one alternative, such as "libc6 (>= 2.34)"
  local name=${1%% *} have
  have=$(installed_version "$name")
  [[ -n $have ]] || return 1
  if [[ $1 =~ \((<<|<=|=|>=|>>)\ *([^\)]+)\) ]]; then
    dpkg --compare-versions "$have" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
  fi
}
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
  IFS='|' read -ra alternatives <<<"$group"
  ok=""
  for alternative in "${alternatives[@]}"; do
    alternative=$(echo "$alternative" | xargs)
    if met "$alternative"; then ok=yes; fi
  done
  [[ -n $ok ]] || fail "dependency '$(echo "$group" | xargs)' is not met on this machine"
done

echo "== installing into a scratch root"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./usr/' | grep -v '^\./$' || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"

calc=$root/usr/bin/titration-calc
[[ -x $calc ]] || fail "no usr/bin/titration-calc"
[[ $(file -b "$calc") == *", stripped"* ]] || fail "titration-calc is not stripped"

# A program's manual page shows without warnings and has the given sections.
check_manual_page() {
  local program=$1 page=$root/usr/share/man/man1/$1.1.gz section
  shift
  [[ -f $page ]] || fail "no usr/share/man/man1/$program.1.gz"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" ||
    fail "man cannot show $program(1): $(cat "$scratch/man.err")"
  [[ ! -s $scratch/man.err ]] || fail "$program(1) has warnings: $(cat "$scratch/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "$@"; do
    grep -q "^$section\$" "$scratch/man.txt" || fail "$program(1) has no $section section"
  done
}
check_manual_page titration-calc "EXIT STATUS"

echo "== licence and changelog"
doc=$root/usr/share/doc/titration
# The copyright file's licence body, unindented, is LICENSE's permission text.
sed -n '/^License: Expat$/,$ { /^ /p }' "$doc/copyright" | sed 's/^ //; s/^\.$//' >"$scratch/licence.txt"
sed -n '/^Permission/,$p' "$source_dir/LICENSE" | diff - "$scratch/licence.txt" ||
  fail "the licence in usr/share/doc/titration/copyright is not the one in LICENSE"
gzip -dc "$doc/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[[ $changelog_version == "$version" ]] ||
  fail "the changelog's latest entry is $changelog_version, the package $version"

echo "== running the installed titration-calc"
out=$(LC_ALL=C "$calc" --version)
[[ $out == "titration-calc $version" ]] || fail "--version printed '$out'"
out=$(LC_ALL=C "$calc" Eu 0.5 10 10)
[[ $out == "15.2%" ]] || fail "'titration-calc Eu 0.5 10 10' printed '$out'"

if [[ -z $close_window ]]; then
  echo "SKIPPED the window part: the window program titration is not built (TITRATION_WINDOW=OFF)"
  echo "package test passed"
  exit 0
fi

echo "== the installed titration-lab and the lab schema's files"
lab=$root/usr/bin/titration-lab
[[ -x $lab ]] || fail "no usr/bin/titration-lab"
[[ $(file -b "$lab") == *", stripped"* ]] || fail "titration-lab is not stripped"
check_manual_page titration-lab COMMANDS FILES "EXIT STATUS"
out=$(LC_ALL=C "$lab" --version)
[[ $out == "titration-lab $version" ]] || fail "titration-lab --version printed '$out'"
for sql in "$source_dir"/history/lab_schema/*.sql; do
  cmp -s "$sql" "$root/usr/share/titration/lab_schema/$(basename "$sql")" ||
    fail "usr/share/titration/lab_schema/ lacks $(basename "$sql") as in the source"
done

echo "== menu entry, icon and software-centre data"
titration=$root/usr/bin/titration
[[ -x $titration ]] || fail "no usr/bin/titration"
[[ $(file -b "$titration") == *", stripped"* ]] || fail "titration is not stripped"
check_manual_page titration ENVIRONMENT FILES "SEE ALSO"
entries=("$root"/usr/share/applications/*.desktop)
[[ ${#entries[@]} == 1 && -f ${entries[0]} ]] || fail "expected one menu entry, found: ${entries[*]}"
entry=${entries[0]}
app_id=$(basename "$entry" .desktop)
echo "desktop id $app_id"
# Hints too: one that a program shows twice in menus is a fault here.
desktop-file-validate "$entry" >"$scratch/desktop.log" 2>&1 || true
[[ ! -s $scratch/desktop.log ]] || { cat "$scratch/desktop.log"; fail "desktop-file-validate is not silent"; }
key() { sed -n "s/^$1=//p" "$entry"; }
exec_program=$(key Exec | awk '{ print $1 }')
[[ -x $root/usr/bin/$exec_program ]] || fail "Exec names '$exec_program', which the package does not put in usr/bin"
icon=$(key Icon)
icon_file=$root/usr/share/icons/hicolor/32x32/apps/$icon.png
[[ -f $icon_file ]] || fail "Icon '$icon' has no usr/share/icons/hicolor/32x32/apps/$icon.png"
[[ $(file -b "$icon_file") == "PNG image data, 32 x 32,"* ]] || fail "the icon is not a 32x32 PNG: $(file -b "$icon_file")"
[[ $(key 'Name\[ru\]') == "Анализ" ]] || fail "Name[ru] is '$(key 'Name\[ru\]')'"
[[ $(key Categories) == "Science;"* ]] || fail "Categories '$(key Categories)' do not start with Science"

metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
[[ -f $metainfo ]] || fail "no usr/share/metainfo/$app_id.metainfo.xml for the menu entry"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli finds errors or warnings"
# The text of each one-line element NAME, whatever its attributes.
tag() { sed -n "s|^ *<$1\\( [^>]*\\)\\?>\\(.*\\)</$1>\$|\\2|p" "$metainfo"; }
[[ $(tag id) == "$app_id" ]] || fail "the AppStream id '$(tag id)' is not the desktop id $app_id"
[[ $(tag launchable) == "$app_id.desktop" ]] ||
  fail "the AppStream data does not launch $app_id.desktop"
grep -qx titration <<<"$(tag binary)" || fail "the AppStream data does not provide the binary titration"
for binary in $(tag binary); do
  [[ -x $root/usr/bin/$binary ]] || fail "the AppStream data provides $binary, which is not in usr/bin"
done

echo "== starting the installed titration under Xvfb"
# Xvfb picks a free display and writes its number to the pipe when ready.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 60 display <"$scratch/display" || true
[[ -n ${display:-} ]] || { cat "$scratch/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$display
mkdir -m 700 "$scratch/runtime"
# The real display path: no offscreen platform from the caller's environment.
env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch/runtime" "$titration" >"$scratch/titration.log" 2>&1 &
app_pid=$!
# The timeout only guards against a window that never comes.
window=$(timeout 60 xdotool search --sync --name '^Анализ$' | head -n 1) || true
[[ -n $window ]] || { cat "$scratch/titration.log"; fail "no window captioned Анализ appeared"; }
[[ $(xdotool getwindowpid "$window") == "$app_pid" ]] || fail "the window Анализ is not the started program's"
# Desktops tie the window to its menu entry by the class in WM_CLASS.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^[^=]* = "[^"]*", "\([^"]*\)"$/\1/p')
[[ -n $wm_class && $wm_class == "$(key StartupWMClass)" ]] ||
  fail "the window's class '$wm_class' is not the entry's StartupWMClass '$(key StartupWMClass)'"
echo "window $window is up; closing it"
"$close_window" "$window" || fail "could not ask the window to close"
# The timeout only guards against a program that never ends.
timeout 60 tail --pid="$app_pid" -s 0.1 -f /dev/null ||
  fail "titration did not end after its window was asked to close"
status=0
wait "$app_pid" || status=$?
app_pid=""
[[ $status == 0 ]] || { cat "$scratch/titration.log"; fail "titration exited with $status after closing"; }
echo "titration exited with 0"
echo "package test passed"
