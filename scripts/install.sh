#!/usr/bin/env bash
# Installs the built programs (build/bin) for the current user: copies them into the program
# folder PREFIX, records that folder in the registry store, registers the editor control
# module, and adds the program group "QBK Maker6.0" to the applications menu and the shortcut
# "QBK Maker6.0.desktop" to the desktop. build/bin/Uninstall removes all of it again.
#
#   scripts/install.sh [PREFIX]     PREFIX defaults to ~/.local/share/Ombrevix/QBK Maker6.0
#
# QBK_BIN_DIR picks another folder to install from; QBK_REGISTRY_DIR, XDG_DATA_HOME and
# XDG_DESKTOP_DIR are honoured as the programs honour them.
set -euo pipefail

usage() { echo "usage: scripts/install.sh [PREFIX]" >&2; exit 2; }
fail() { echo "install.sh: $*" >&2; exit 1; }

[ $# -le 1 ] || usage
case "${1:-}" in -h|--help) usage ;; esac

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${QBK_BIN_DIR:-$root/${QBK_BUILD_DIR:-build}/bin}"
[ -x "$bin/Uninstall" ] && [ -x "$bin/qbkreg" ] ||
  fail "nothing built in $bin: run scripts/build.sh first"

data_home="$HOME/.local/share"
[[ "${XDG_DATA_HOME:-}" == /* ]] && data_home="$XDG_DATA_HOME"
prefix="${1:-$data_home/Ombrevix/QBK Maker6.0}"
[[ "$prefix" == /* ]] || prefix="$PWD/$prefix"
prefix="${prefix%/}"
[[ "$prefix" != *$'\n'* ]] || fail "a program folder name cannot hold a line break"
# The uninstaller empties the program folder, so it must be a folder of its own.
[ -n "$prefix" ] && [ "$(realpath -m "$prefix")" != "/" ] &&
  [ "$(realpath -m "$prefix")" != "$(realpath -m "$HOME")" ] ||
  fail "refusing to install into $prefix: the uninstaller would empty it"
if [ -d "$prefix" ] && [ -n "$(ls -A "$prefix")" ] && [ ! -e "$prefix/Uninstall" ]; then
  fail "$prefix holds other files; choose an empty or new folder"
fi

mkdir -p "$prefix"
# --remove-destination: a running program's file is replaced, not rewritten in place.
cp -a --remove-destination "$bin/." "$prefix/"
reg="$prefix/qbkreg"
"$reg" set 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\MyComputer' \
  'QBK Maker Path' "$prefix"
echo "Installed into $prefix"

# The editor control module registers itself (DllRegisterServer), as the maker finds it by
# class identifier. Until a module with that entry point is built, there is nothing to do.
module="$prefix/libQBKMakerCtl.so"
if [ -f "$module" ]; then
  status=0
  "$reg" register "$module" || status=$?
  case $status in
    0) echo "Registered the editor control module" ;;
    3) echo "The editor control module has no registration entry point yet: not registered" ;;
    *) fail "the editor control module could not be registered" ;;
  esac
else
  echo "No editor control module built yet: nothing to register"
fi

# Desktop entries: Exec takes a quoted argument (\ " \` $ escaped), every value escapes '\'.
quote_exec() {
  local arg="$1"
  arg="${arg//\\/\\\\}"; arg="${arg//\"/\\\"}"; arg="${arg//\`/\\\`}"; arg="${arg//\$/\\\$}"
  arg="\"${arg//%/%%}\""
  printf '%s' "${arg//\\/\\\\}"
}
value() { printf '%s' "${1//\\/\\\\}"; }
write_entry() {  # file name program comment
  cat >"$1" <<ENTRY
[Desktop Entry]
Type=Application
Name=$2
Comment=$4
Exec=$(quote_exec "$prefix/$3")
TryExec=$(value "$prefix/$3")
Path=$(value "$prefix")
Terminal=false
Categories=Office;Publishing;
ENTRY
}

group="$("$reg" folder Programs)/QBK Maker6.0"
mkdir -p "$group"
write_entry "$group/QBK Maker6.0.desktop" "QBK Maker6.0" QBKMaker "Make e-books"
write_entry "$group/Uninstall QBK Maker6.0.desktop" "Uninstall QBK Maker6.0" Uninstall \
  "Remove QBK Maker6.0"
echo "Program group: $group"

desktop="$("$reg" folder Desktop)"
mkdir -p "$desktop"
write_entry "$desktop/QBK Maker6.0.desktop" "QBK Maker6.0" QBKMaker "Make e-books"
chmod +x "$desktop/QBK Maker6.0.desktop"
echo "Desktop shortcut: $desktop/QBK Maker6.0.desktop"
