# The release layer of scripts/test: scripts/release run twice, on two copies of the source
# tree in two folders, at two times, under two time zones and umasks, must give the same bytes;
# the exe it built must be the one that the windows layer tested; and the zip, unpacked into a
# folder whose name holds a blank and a letter outside ASCII, must hold an exe that passes the
# PE checks and the whole end-to-end suite, and a README whose messages are the program's.
# The package must hold what the zip holds (scripts/lib/msi-check.py) and install, upgrade,
# refuse and uninstall under Wine (msi-tests.sh); signed releases are tested in signing-tests.sh.
# Sourced by scripts/test, whose build, count_ctest, passed, failed, logs and jobs it uses.

QUENLITH_PACKAGES+=(python3 unzip)
source "$(dirname "${BASH_SOURCE[0]}")/msi-tests.sh"
source "$(dirname "${BASH_SOURCE[0]}")/signing-tests.sh"

# Counts one check: its status (0 passes) and what it checked.
release_check() {
  if [ "$1" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    log "release: FAIL $2"
  fi
}

# Counts the "ok" and "FAIL" lines of a checker's output file.
release_check_lines() {
  local ok bad
  ok=$(grep -c '^ok' "$1" || true)
  bad=$(grep -c '^FAIL' "$1" || true)
  passed=$((passed + ok))
  failed=$((failed + bad))
  log "$2: $ok passed, $bad failed"
  grep '^FAIL' "$1" >&2 || true
  [ "$ok" -gt 0 ] || release_check 1 "$2 checked nothing; see $1"
}

# Copies the files of the source tree that git knows (changes not yet committed included).
release_copy_tree() {
  mkdir -p "$1"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar -c --null -T - | tar -x -C "$1"
}

# A version below X.Y.Z: X.Y.Z-1, or X.Y-1.99, or X-1.99.99.
release_lower_version() {
  local major minor patch
  IFS=. read -r major minor patch <<<"$1"
  if [ "$patch" -gt 0 ]; then
    echo "$major.$minor.$((patch - 1))"
  elif [ "$minor" -gt 0 ]; then
    echo "$major.$((minor - 1)).99"
  else
    echo "$((major - 1)).99.99"
  fi
}

# scripts/release of a copy of the source tree whose project version is VERSION, into OUT.
release_older() {
  local version=$1 out=$2 tree="$work/older/Quenlith"
  release_copy_tree "$tree"
  sed -i "s/^project(Quenlith VERSION [0-9.]*/project(Quenlith VERSION $version/" "$tree/CMakeLists.txt"
  grep -q "^project(Quenlith VERSION $version " "$tree/CMakeLists.txt" &&
    (cd "$tree" && TZ=UTC SOURCE_DATE_EPOCH=$epoch scripts/release "$out") >"$logs/release-older.log" 2>&1
}

quenlith_release_layer() {
  local work epoch one two shipped name version hash_one hash_two file older older_shipped
  build windows || return
  epoch=$(git log -1 --format=%ct) || { release_check 1 "no git commit to take the time from"; return; }
  work=$(mktemp -d)
  one="$work/one/Quenlith"
  two="$work/the second folder/Quenlith-source"
  release_copy_tree "$one"
  release_copy_tree "$two"
  if ! (cd "$one" && umask 022 && TZ=UTC SOURCE_DATE_EPOCH=$epoch scripts/release "$work/dist-one") \
       >"$logs/release-one.log" 2>&1; then
    release_check 1 "scripts/release failed; see $logs/release-one.log"
    rm -rf "$work"
    return
  fi
  sleep 2  # a time stamp that slipped in would differ by at least one zip clock step
  if ! (cd "$two" && umask 077 && TZ=JST-9 SOURCE_DATE_EPOCH=$epoch scripts/release "$work/dist-two") \
       >"$logs/release-two.log" 2>&1; then
    release_check 1 "second scripts/release failed; see $logs/release-two.log"
    rm -rf "$work"
    return
  fi

  name=$(basename "$work"/dist-one/*.zip .zip)  # Quenlith-<version>-win64
  version=${name#Quenlith-}
  version=${version%-win64}
  for file in "$name.zip" "$name.msi" "$name.exe.debug"; do
    hash_one=$(sha256sum <"$work/dist-one/$file" | cut -d' ' -f1)
    hash_two=$(sha256sum <"$work/dist-two/$file" 2>/dev/null | cut -d' ' -f1)
    if [ "$hash_one" = "$hash_two" ]; then
      release_check 0 ""
      log "release: $hash_one  $file in both runs"
    else
      release_check 1 "$file differs between two runs: $hash_one and $hash_two"
    fi
  done
  cmp -s "$one/build/release/Quenlith.exe" build/windows/Quenlith.exe
  release_check $? "the release's Quenlith.exe (before stripping) is not the one the windows layer tested"

  shipped="$work/Quenlith Prüfung"
  mkdir "$shipped"
  unzip -q "$work/dist-one/$name.zip" -d "$shipped"
  (cd "$shipped" && sha256sum --quiet -c SHA256SUMS) >&2
  release_check $? "the checksums in the zip's SHA256SUMS do not match its files"
  (cd "$work/dist-one" && sha256sum --quiet -c SHA256SUMS && [ "$(cut -d' ' -f3 SHA256SUMS | sort | tr '\n' ' ')" = \
    "$(ls | grep -v '^SHA256SUMS$' | sort | tr '\n' ' ')" ]) >&2
  release_check $? "the release's SHA256SUMS does not match, or does not cover, the files shipped in $work/dist-one"
  python3 scripts/lib/pe-check.py "$shipped/Quenlith.exe" --debug "$work/dist-one/$name.exe.debug" \
    --version "$version" --time-stamp "$epoch" >"$logs/release-pe-check.log" 2>&1
  release_check_lines "$logs/release-pe-check.log" "release PE checks"
  python3 scripts/lib/readme-messages.py "$shipped/README.txt" "$shipped/Quenlith.exe" \
    >"$logs/release-readme.log" 2>&1
  release_check_lines "$logs/release-readme.log" "release README messages"
  python3 scripts/lib/msi-check.py "$work/dist-one/$name.msi" --version "$version" --upgrade-code "$MSI_UPGRADE_CODE" \
    --time "$epoch" --files "$shipped" >"$logs/release-msi-check.log" 2>&1
  release_check_lines "$logs/release-msi-check.log" "release package checks"

  if quenlith_wine_ready; then
    QUENLITH_E2E_EXE="$shipped/Quenlith.exe" ctest --test-dir build/windows -L '^e2e_tests$' -j "$jobs" \
      --timeout 600 --output-on-failure --repeat until-pass:2 >"$logs/ctest-release-e2e.log" 2>&1
    count_ctest "$logs/ctest-release-e2e.log" "release e2e (unzipped exe)"
  else
    release_check 1 "Wine could not be started"
    rm -rf "$work"
    return
  fi

  quenlith_signing_tests "$one" "$name" "$version" "$epoch" "$shipped" "$logs/release-one.log"
  older=$(release_lower_version "$version")
  older_shipped="$work/older-shipped"
  if release_older "$older" "$work/dist-older" && mkdir -p "$older_shipped" &&
     unzip -q "$work/dist-older/Quenlith-$older-win64.zip" -d "$older_shipped"; then
    quenlith_msi_tests "$work/dist-one/$name.msi" "$version" "$shipped" "$work/dist-older/Quenlith-$older-win64.msi" \
      "$older" "$older_shipped" "$work/dist-signed/$name.msi"
  else
    release_check 1 "no release of the older version $older; see $logs/release-older.log"
  fi
  rm -rf "$work"
}
