#!/usr/bin/env bash
# Installs the built programs (build/bin) for the current user: copies them into the program
# folder PREFIX, records that folder in the registry store, registers the editor control
# module, and adds the program group "QBK Maker6.0" to the applications menu and the shortcut
# "QBK Maker6.0.desktop" to the desktop. It gives the desktop the application icon and the book
# icon (the user's hicolor icon theme) and the ".qbk" book type (a shared-mime-info package that
# knows a book by its name and by its header), and refreshes the desktop's databases with
# update-desktop-database, update-mime-database and gtk-update-icon-cache where present. It lists what it copied in PREFIX/install-manifest.txt;
# build/bin/Uninstall removes exactly that again and keeps the author's drafts, books and
# settings, which the programs write into the same folder.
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
# The uninstaller refuses these folders, so installing there could never be undone: the root,
# the folders directly in it, and the home folder or any folder holding it.
resolved="$(realpath -m "$prefix")"
home="$(realpath -m "$HOME")"
case "$resolved" in
  / | /*/*) ;;
  *) fail "refusing to install into $prefix: choose a folder of its own" ;;
esac
[ "$resolved" != "/" ] && [ "$home" != "$resolved" ] && [[ "$home" != "$resolved"/* ]] ||
  fail "refusing to install into $prefix: choose a folder of its own"

manifest_name="install-manifest.txt"
manifest="$prefix/$manifest_name"
# What the maker and reader write into the program folder for the author, and what an earlier
# install (or its uninstall) leaves behind: a folder holding only these is welcome.
ours() {
  case "$1" in
    "$manifest_name" | Uninstall | DraftPath | QBKOUTPath | QBKCache | Reader | config.ini | \
      Language.sys) return 0 ;;
  esac
  return 1
}
if [ -d "$prefix" ] && [ ! -e "$prefix/Uninstall" ] && [ ! -f "$manifest" ]; then
  while IFS= read -r -d '' entry; do
    name="${entry##*/}"
    if ! ours "$name" && { [ ! -d "$entry" ] || [ -n "$(find "$entry" ! -type d -print -quit)" ]; }; then
      fail "$prefix holds other files; choose an empty or new folder"
    fi
  done < <(find "$prefix" -mindepth 1 -maxdepth 1 -print0)
fi
[ -z "$(find "$bin" -mindepth 1 -name $'*\n*' -print -quit)" ] ||
  fail "a file name in $bin holds a line break"

mkdir -p "$prefix"
# Settings the programs or the author changed since an earlier install (they differ from what
# its manifest recorded) stay as they are; the copy would otherwise put the defaults back.
kept_settings=()
for name in config.ini Language.sys; do
  [ -f "$prefix/$name" ] && [ ! -L "$prefix/$name" ] && [ -e "$bin/$name" ] || continue
  recorded=""
  [ -f "$manifest" ] &&
    recorded="$(awk -F '\t' -v n="$name" '$1 == "f" && $4 == n { split($3, t, "."); print $2 " " t[1] }' "$manifest" | tail -n 1)"
  [ "$recorded" = "$(stat -c '%s %Y' "$prefix/$name")" ] && continue
  mv -f "$prefix/$name" "$prefix/$name.installing"
  kept_settings+=("$name")
done
# --remove-destination: a running program's file is replaced, not rewritten in place.
cp -a --remove-destination "$bin/." "$prefix/"
for name in "${kept_settings[@]}"; do
  mv -f "$prefix/$name.installing" "$prefix/$name"
  echo "Kept your settings in $prefix/$name"
done

# The manifest: every file, link and folder copied, with each file's size and time as copied
# (cp -a keeps them), so the uninstaller removes exactly these and leaves a file the author
# changed. Entries of an earlier install that this one did not copy again stay listed.
{
  printf '# QBK Maker6.0 install manifest: TYPE SIZE MTIME PATH, tab-separated\n'
  find "$bin" -mindepth 1 \( -type f -o -type l -o -type d \) -printf '%y\t%s\t%T@\t%P\n'
  if [ -f "$manifest" ]; then
    awk 'NR == FNR { copied[$0] = 1; next }
         !/^#/ { path = $0; if (sub(/^[^\t]*\t[^\t]*\t[^\t]*\t/, "", path) && !(path in copied)) print }' \
      <(find "$bin" -mindepth 1 -printf '%P\n') "$manifest"
  fi
} >"$manifest.new"
mv -f "$manifest.new" "$manifest"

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
write_entry() {  # file name program comment [MIME type the program opens, given as %f]
  cat >"$1" <<ENTRY
[Desktop Entry]
Type=Application
Name=$2
Comment=$4
Exec=$(quote_exec "$prefix/$3")${5:+ %f}
TryExec=$(value "$prefix/$3")
Path=$(value "$prefix")
Icon=ombrevix-qbkmaker
Terminal=false
Categories=Office;Publishing;
ENTRY
  if [ -n "${5:-}" ]; then echo "MimeType=$5;" >>"$1"; fi
}

group="$("$reg" folder Programs)/QBK Maker6.0"
mkdir -p "$group"
write_entry "$group/QBK Maker6.0.desktop" "QBK Maker6.0" QBKMaker "Make e-books" \
  "application/x-qbk-project;application/x-qbk"
write_entry "$group/Uninstall QBK Maker6.0.desktop" "Uninstall QBK Maker6.0" Uninstall \
  "Remove QBK Maker6.0"
echo "Program group: $group"

desktop="$("$reg" folder Desktop)"
mkdir -p "$desktop"
write_entry "$desktop/QBK Maker6.0.desktop" "QBK Maker6.0" QBKMaker "Make e-books" \
  "application/x-qbk-project;application/x-qbk"
chmod +x "$desktop/QBK Maker6.0.desktop"
echo "Desktop shortcut: $desktop/QBK Maker6.0.desktop"

# The reader: its program in the registry store (the maker puts the books it makes into the
# "Reader/QBK/" folder beside it), that folder, its menu entry, and the .qbk type opened with it.
if [ -x "$prefix/QBKReader" ]; then
  "$reg" set 'HKCU\Software\Ombrevix\Tolvo\Reader' 'Path' "$prefix/QBKReader"
  mkdir -p "$prefix/Reader/QBK"
  cat >"$group/QBKReader.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Tolvo Reader
Comment=Read QBK books
Exec=$(quote_exec "$prefix/QBKReader") %f
TryExec=$(value "$prefix/QBKReader")
Path=$(value "$prefix")
Icon=application-x-qbk
Terminal=false
Categories=Office;Viewer;
MimeType=application/x-qbk;
ENTRY
  # The reader's entry is the one that names a type: the menu entries' database learns it.
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$(dirname "$group")" >/dev/null 2>&1 || true
  fi
  if command -v xdg-mime >/dev/null; then
    xdg-mime default "QBK Maker6.0-QBKReader.desktop" application/x-qbk >/dev/null 2>&1 || true
  fi
  echo "Reader: $prefix/QBKReader opens .qbk books; made books go to $prefix/Reader/QBK/"
fi

# The icons into the user's hicolor theme: the maker's under apps/, the book's under mimetypes/.
icons="$data_home/icons/hicolor"
if [ -d "$prefix/icons/hicolor" ]; then
  while IFS= read -r -d '' file; do
    relative="${file#"$prefix/icons/hicolor/"}"
    mkdir -p "$icons/${relative%/*}"
    cp -f "$file" "$icons/$relative"
  done < <(find "$prefix/icons/hicolor" -type f -name '*.png' -print0)
  if command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -f -t -q "$icons" >/dev/null 2>&1 || true
  fi
  echo "Icons: $icons"
fi
# The .qbk book type: known by its name and by the header every book starts with.
if [ -f "$prefix/ombrevix-qbk.xml" ]; then
  mkdir -p "$data_home/mime/packages"
  cp -f "$prefix/ombrevix-qbk.xml" "$data_home/mime/packages/ombrevix-qbk.xml"
  if command -v update-mime-database >/dev/null; then
    update-mime-database "$data_home/mime" >/dev/null 2>&1 || true
  fi
  echo "Book type application/x-qbk: $data_home/mime/packages/ombrevix-qbk.xml"
fi
# The maker's project files (".qbkp", a ZIP archive) open in the maker.
mkdir -p "$data_home/mime/packages"
cat >"$data_home/mime/packages/ombrevix-qbkp.xml" <<'PACKAGE'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-qbk-project">
    <comment>QBK Maker project</comment>
    <sub-class-of type="application/zip"/>
    <generic-icon name="ombrevix-qbkmaker"/>
    <glob pattern="*.qbkp"/>
  </mime-type>
</mime-info>
PACKAGE
if command -v update-mime-database >/dev/null; then
  update-mime-database "$data_home/mime" >/dev/null 2>&1 || true
fi
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$(dirname "$group")" >/dev/null 2>&1 || true
fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default "QBK Maker6.0-QBK Maker6.0.desktop" application/x-qbk-project >/dev/null 2>&1 || true
fi
echo "Project type application/x-qbk-project: $data_home/mime/packages/ombrevix-qbkp.xml"
