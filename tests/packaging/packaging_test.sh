#!/usr/bin/env bash
# Checks what a user gets from the build: `cmake --install` puts exactly the programs, their man
# pages, the README, the licence and the example data in place; the .deb holds the same files and
# its Debian changelog, with Debian's owners and modes, the right control fields, stripped (and in
# a hardened build, hardened) programs, and lintian finds no error and no warning in it; both man
# pages render without a complaint.
#
#   packaging_test.sh BUILD_DIR SOURCE_DIR CONFIG MAN_SUFFIX CMAKE CPACK HARDENED
#
# MAN_SUFFIX is ".gz" when the build compresses the man pages, empty otherwise. HARDENED is 1 when
# the build gives the programs Debian's hardening flags, 0 otherwise. lintian is installed with
# tools/ensure-deps when it is missing.
# Exit status 0: passed; 1: failed; 77: a tool is missing (and could not be installed), so not
# everything was checked.
set -euo pipefail

if (($# != 7)); then
  echo "usage: $0 BUILD_DIR SOURCE_DIR CONFIG MAN_SUFFIX CMAKE CPACK HARDENED" >&2
  exit 1
fi
build=$1 source=$2 config=$3 man_suffix=$4 cmake=$5 cpack=$6 hardened=$7

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is not installed"
[[ -x $cmake ]] || skip "cmake not found at $cmake"
[[ -x $cpack ]] || skip "cpack not found at $cpack"
[[ -f $build/CPackConfig.cmake ]] || fail "$build has no CPackConfig.cmake: configure the build first"

export LC_ALL=C.UTF-8
scratch=$(mktemp -d "${TMPDIR:-/tmp}/morvalix-packaging.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

config_args=() cpack_config_args=()
if [[ -n $config ]]; then
  config_args=(--config "$config")
  cpack_config_args=(-C "$config")
fi

# The files a user gets, relative to the prefix. The examples are whatever data files the
# repository ships; everything else is written down here.
expected=$scratch/expected
{
  echo "bin/morvalix"
  echo "bin/zelmor"
  echo "share/doc/morvalix/README.md"
  echo "share/doc/morvalix/copyright"
  echo "share/man/man1/morvalix.1$man_suffix"
  echo "share/man/man1/zelmor.1$man_suffix"
  for example in "$source"/examples/*.dat; do
    if [[ -f $example ]]; then echo "share/doc/morvalix/${example##*/}"; fi
  done
} | LC_ALL=C sort >"$expected"
# The package adds what only Debian reads; the changelog is compressed when the man pages are.
changelog=share/doc/morvalix/changelog.Debian$man_suffix
expected_in_package=$scratch/expected-in-package
{
  cat "$expected"
  echo "$changelog"
  echo "share/lintian/overrides/morvalix"
} | LC_ALL=C sort >"$expected_in_package"

same_list() {  # same_list WHAT EXPECTED_FILE ACTUAL_FILE
  if ! diff -u "$2" "$3" >"$scratch/diff"; then
    cat "$scratch/diff" >&2
    fail "$1 does not hold exactly the expected files (- missing, + unexpected)"
  fi
}

# 1. cmake --install. DESTDIR catches a rule with an absolute destination, which would otherwise
#    write outside the prefix.
prefix=/usr/local
root=$scratch/root
if ! DESTDIR=$root "$cmake" --install "$build" --prefix "$prefix" "${config_args[@]}" \
    >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  fail "cmake --install failed"
fi
installed=$root$prefix
[[ -d $installed ]] || fail "cmake --install wrote nothing under $prefix"
(cd "$root" && find . -mindepth 1 ! -type d) | sed "s|^\./${prefix#/}/||" | LC_ALL=C sort >"$scratch/installed"
same_list "the installed tree" "$expected" "$scratch/installed"
empty_dirs=$(cd "$root" && find . -mindepth 1 -type d -empty)
[[ -z $empty_dirs ]] || fail "empty folders installed: $empty_dirs"

while read -r file; do
  mode=$(stat -c %a "$installed/$file")
  case $file in
    bin/*) want=755 ;;
    *) want=644 ;;
  esac
  [[ $mode == "$want" ]] || fail "$file is installed with mode $mode, not $want"
  [[ -s $installed/$file ]] || fail "$file is installed empty"
done <"$expected"
if [[ $man_suffix == .gz ]]; then
  for page in morvalix.1 zelmor.1; do
    gzip -t "$installed/share/man/man1/$page.gz" || fail "$page.gz is not a valid gzip file"
  done
fi

# 2. The Debian package.
pkg=$scratch/pkg
mkdir -p "$pkg"
if ! (cd "$pkg" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$pkg" \
    "${cpack_config_args[@]}") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
debs=("$pkg"/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made ${#debs[@]} .deb files, not one"
deb=${debs[0]}

dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb cannot read $deb"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == morvalix ]] || fail "package name is '$(field Package)', not morvalix"
[[ $(field Version) == 1.7-1 ]] || fail "package version is '$(field Version)', not 1.7-1"
[[ $(field Section) == science ]] || fail "section is '$(field Section)', not science"
maintainer="MORVALIX developers <morvalix@example.org>"
[[ $(field Maintainer) == "$maintainer" ]] || fail "the maintainer is '$(field Maintainer)', not '$maintainer'"
[[ $(field Depends) == *libc6* ]] || fail "Depends '$(field Depends)' does not name libc6"
[[ -n $(field Description) ]] || fail "the package has no description"
if command -v dpkg >/dev/null 2>&1; then
  arch=$(dpkg --print-architecture)
  [[ $(field Architecture) == "$arch" ]] || fail "architecture is '$(field Architecture)', not $arch"
fi

dpkg-deb -c "$deb" >"$scratch/contents"
# Lines read: mode owner/group size date time ./path
awk '$NF !~ /\/$/ { sub(/^\.\/usr\//, "", $NF); print $NF }' "$scratch/contents" | LC_ALL=C sort >"$scratch/packaged"
same_list "the package (under /usr)" "$expected_in_package" "$scratch/packaged"
awk '$NF !~ /^\.\/usr\// && $NF != "./" { print "outside /usr: " $NF }
     $2 != "root/root" { print "not owned by root: " $NF }
     $NF ~ /\/$/ && $1 != "drwxr-xr-x" { print "folder mode " $1 ": " $NF }
     $NF ~ /^\.\/usr\/bin\/./ && $1 != "-rwxr-xr-x" { print "program mode " $1 ": " $NF }
     $NF !~ /\/$/ && $NF !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print "file mode " $1 ": " $NF }' \
  "$scratch/contents" >"$scratch/bad"
if [[ -s $scratch/bad ]]; then
  cat "$scratch/bad" >&2
  fail "the package has entries with the wrong place, owner or mode"
fi

# The documents in the package are the installed ones, byte for byte (the programs are stripped
# in the package, so they differ).
dpkg-deb -x "$deb" "$scratch/unpacked"
while read -r file; do
  [[ $file == bin/* ]] && continue
  cmp -s "$installed/$file" "$scratch/unpacked/usr/$file" || fail "$file in the package differs from the installed one"
done <"$expected"

# The copyright file is the machine-readable form of LICENSE and holds its text word for word.
copyright=$scratch/unpacked/usr/share/doc/morvalix/copyright
[[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "the copyright file is not in the machine-readable format"
holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || fail "the copyright file does not name '$holder'"
# The text of the stand-alone License paragraph, one space in and "." for an empty line, turned back.
awk '/^License: Expat$/ && ++seen == 2 { text = 1; next }
     text && /^$/ { exit }
     text { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$copyright" >"$scratch/licence"
if ! sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" | diff -u - "$scratch/licence" >"$scratch/diff"; then
  cat "$scratch/diff" >&2
  fail "the copyright file's licence is not the text of LICENSE (- LICENSE, + copyright)"
fi

# The Debian changelog is the one in the sources, and its latest entry is this package's version.
if [[ $man_suffix == .gz ]]; then
  gzip -t "$scratch/unpacked/usr/$changelog" || fail "$changelog is not a valid gzip file"
  gzip -dc "$scratch/unpacked/usr/$changelog" >"$scratch/changelog"
else
  cp "$scratch/unpacked/usr/$changelog" "$scratch/changelog"
fi
cmp -s "$scratch/changelog" "$source/cmake/debian/changelog" || fail "$changelog is not cmake/debian/changelog"
latest=$(sed -n '1s/^morvalix (\([^)]*\)) .*/\1/p' "$scratch/changelog")
[[ $latest == "$(field Version)" ]] ||
  fail "the changelog's latest entry is for '$latest', the package is version '$(field Version)'"

# The programs are stripped, and in a hardened build they are position-independent, bind their
# symbols at the start into a read-only table, and carry stack canaries; morvalix also calls the
# C library's checked variants (realpath, snprintf), which shows that _FORTIFY_SOURCE reached it.
if command -v readelf >/dev/null 2>&1; then
  # Each listing is read whole before it is searched: grep -q stops at the first match, and under
  # pipefail the listing cut short would count as a failure.
  for program in morvalix zelmor; do
    binary=$scratch/unpacked/usr/bin/$program
    sections=$(readelf -SW "$binary")
    ! grep -Eq '\.symtab|\.debug_' <<<"$sections" || fail "$program is not stripped in the package"
    ((hardened)) || continue
    header=$(readelf -hW "$binary") dynamic=$(readelf -dW "$binary") segments=$(readelf -lW "$binary")
    symbols=$(readelf --dyn-syms -W "$binary")
    grep -Eq 'Type: +DYN' <<<"$header" || fail "$program is not position-independent"
    grep -Eq 'FLAGS_1.*\bNOW\b.*\bPIE\b' <<<"$dynamic" || fail "$program does not bind its symbols at the start"
    grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocation segment"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack canaries"
    if [[ $program == morvalix ]]; then
      grep -Eq ' __(realpath|snprintf)_chk@' <<<"$symbols" ||
        fail "morvalix calls none of the C library's checked functions: is _FORTIFY_SOURCE set?"
    fi
  done
else
  echo "note: readelf is not installed; the programs' stripping and hardening were not checked"
fi

# 3. The man pages render: with man when it is there, and without a single warning from groff.
rendered=0
for page in morvalix zelmor; do
  if command -v man >/dev/null 2>&1; then
    if ! MANWIDTH=80 MANPAGER=cat PAGER=cat MAN_DISABLE_SECCOMP=1 \
        man -l "$installed/share/man/man1/$page.1$man_suffix" >"$scratch/$page.txt" 2>"$scratch/$page.err"; then
      cat "$scratch/$page.err" >&2
      fail "man -l cannot render $page.1"
    fi
    [[ ! -s $scratch/$page.err ]] || { cat "$scratch/$page.err" >&2; fail "man -l complains about $page.1"; }
    grep -q "^NAME" "$scratch/$page.txt" || fail "the rendered $page.1 has no NAME section"
    grep -q "^SYNOPSIS" "$scratch/$page.txt" || fail "the rendered $page.1 has no SYNOPSIS section"
    grep -Eq "^ +$page - " "$scratch/$page.txt" || fail "the rendered $page.1 does not name $page in its NAME line"
    rendered=1
  fi
  if command -v groff >/dev/null 2>&1; then
    if ! groff -man -Tutf8 -ww -z "$source/man/$page.1" 2>"$scratch/$page.groff"; then
      cat "$scratch/$page.groff" >&2
      fail "groff cannot format $page.1"
    fi
    [[ ! -s $scratch/$page.groff ]] || { cat "$scratch/$page.groff" >&2; fail "groff warns about $page.1"; }
    rendered=1
  fi
done
((rendered)) || echo "note: neither man nor groff is installed; the man pages were not rendered"

# 4. lintian, as a Debian packager runs it: no error and no warning. Its whole output is shown,
#    notes and overridden tags included.
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is missing; tools/ensure-deps --lintian:"
  "$source/tools/ensure-deps" --lintian </dev/null 2>&1 | tail -n 20 | sed 's/^/  /' || true
fi
command -v lintian >/dev/null 2>&1 ||
  skip "lintian is not installed and could not be installed; every other check passed"
# The verdict is read off the tags: lintian's own --fail-on counts an overridden tag that is shown
# as a reported one, so its exit status here says only whether it could check the package.
status=0
# Its temporary files go in the scratch folder, which goes at the end: lintian leaves some behind.
mkdir -p "$scratch/lintian-tmp"
TMPDIR=$scratch/lintian-tmp lintian --display-info --show-overrides --fail-on none "$deb" >"$scratch/lintian.log" 2>&1 ||
  status=$?
echo "lintian ${deb##*/}:"
sed 's/^/  /' "$scratch/lintian.log"
((status == 0)) || fail "lintian could not check the package (exit status $status)"
! grep -Eq '^[EW]: ' "$scratch/lintian.log" || fail "lintian reports errors or warnings"

echo "packaging: $(wc -l <"$expected") files installed, $(wc -l <"$expected_in_package") packaged in ${deb##*/}"
