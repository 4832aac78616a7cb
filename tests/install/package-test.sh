#!/bin/sh
# Builds the Debian package of the build folder $1 with CPack and checks it:
# its name, its dependencies found from the libraries the programs link, the
# files it installs (program folder, launchers, desktop files, manual pages)
# with their owners, a desktop entry that validates, and lintian's verdict
# where lintian is installed.
set -e
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out"

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >cpack.log 2>&1; then
  cat cpack.log
  exit 1
fi
set -- "$out"/kelmora_*_amd64.deb
deb=$1
[ -f "$deb" ] || { echo "no kelmora_*.deb made"; ls "$out"; exit 1; }
echo "package: $(basename "$deb")"

dpkg-deb --info "$deb" >info.txt
cat info.txt
fail=0
need() { # need FILE PATTERN WHAT
  if ! grep -q -- "$2" "$1"; then
    echo "missing: $3"
    fail=1
  fi
}
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6gui6 libqt6multimedia6 libqt6printsupport6 \
           libjpeg62-turbo libsndfile1 libfftw3-double3; do
  need info.txt "^ Depends:.*$lib" "dependency on $lib"
done
need info.txt "^ Section: sound" "section sound"

dpkg-deb --contents "$deb" >contents.txt
for path in \
  "./usr/lib/kelmora/Kmr99" "./usr/lib/kelmora/KmdWizard" "./usr/lib/kelmora/Spectrum" \
  "./usr/lib/kelmora/kmr-render" "./usr/lib/kelmora/kmr-res" "./usr/lib/kelmora/Oscilla.so" \
  "./usr/lib/kelmora/Start.so" "./usr/lib/kelmora/Lang7.so" "./usr/lib/kelmora/kmd/Tonegen.kmd" \
  "./usr/lib/kelmora/Help/index.html" "./usr/lib/kelmora/Lessons.lsn" "./usr/lib/kelmora/installed" \
  "./usr/lib/kelmora/examples/tone-filter.kpj" \
  "./usr/bin/kelmora -> ../lib/kelmora/Kmr99" "./usr/bin/kelmora-wizard -> ../lib/kelmora/KmdWizard" \
  "./usr/bin/kelmora-spectrum -> ../lib/kelmora/Spectrum" "./usr/bin/kmr-render -> ../lib/kelmora/kmr-render" \
  "./usr/bin/kmr-plugins -> ../lib/kelmora/kmr-plugins" \
  "./usr/share/applications/kelmora-kmr99.desktop" "./usr/share/mime/packages/kelmora-project.xml" \
  "./usr/share/icons/hicolor/32x32/apps/kelmora-kmr99.png" "./usr/share/man/man1/kmr-render.1.gz" \
  "./usr/share/doc/kelmora/copyright" "./usr/share/doc/kelmora/changelog.gz"; do
  need contents.txt " $path\$" "$path"
done
if grep -v " root/root " contents.txt; then
  echo "files above are not owned by root"
  fail=1
fi
if grep -E "Kmr.log|kmr.tbr|Lesson.kpj|\.wav$" contents.txt | grep -v "examples/source.wav"; then
  echo "files of a run are packed"
  fail=1
fi

mkdir unpacked
dpkg-deb --extract "$deb" unpacked
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate unpacked/usr/share/applications/kelmora-kmr99.desktop || fail=1
fi
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >lintian.txt 2>&1 || fail=1
  cat lintian.txt
else
  echo "lintian is not installed: its checks are skipped"
fi
exit $fail
