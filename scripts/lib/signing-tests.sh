# Signed releases: scripts/release with a throwaway code-signing certificate, once without and
# once with a time-stamp server (a local one of the tests' own), and the unsigned release's word
# for it. The signed exe and package must verify against that certificate, the exe inside the
# package and the zip must be the signed one, the signed exe must pass the PE checks and take a
# hand-over under Wine, and the key's password must reach no command line or environment of
# the programs the release starts.
# Sourced by scripts/lib/release-tests.sh, whose release_check, release_check_lines, logs, jobs
# and count_ctest it uses.

QUENLITH_PACKAGES+=(osslsigncode openssl)

# A password that a shell would split, expand or end early if it passed one unquoted.
SIGNING_PASSWORD='the $HOME "of" a;key'

# Makes DIR/signer.pem and DIR/signer.pfx (its key under SIGNING_PASSWORD), for code signing.
signing_certificate() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quenlith test signer" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$1/signer.key" -out "$1/signer.pem" >/dev/null 2>&1 &&
    SIGNING_PASSWORD=$SIGNING_PASSWORD openssl pkcs12 -export -in "$1/signer.pem" -inkey "$1/signer.key" \
      -out "$1/signer.pfx" -passout env:SIGNING_PASSWORD
}

# Puts an osslsigncode first on PATH, in DIR, that notes each command line it is given, and
# whether the password is in its environment, in DIR/calls, and then runs the real one.
signing_recorder() {
  local real
  real=$(command -v osslsigncode)
  cat >"$1/osslsigncode" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$1/calls"
[ -z "\${QUENLITH_SIGN_PASSWORD+set}" ] || echo "QUENLITH_SIGN_PASSWORD is in the environment" >>"$1/calls"
exec "$real" "\$@"
EOF
  chmod +x "$1/osslsigncode"
}

# scripts/release of the tree TREE, signed, into $work/NAME, logged to $logs/release-NAME.log;
# further environment assignments follow.
signing_release() {
  local tree=$1 out="$work/$2"
  shift 2
  (cd "$tree" && env TZ=UTC PATH="$work/recorder:$PATH" QUENLITH_RELEASE_BUILD="$out.build" \
    QUENLITH_SIGN_PFX="$work/certificate/signer.pfx" QUENLITH_SIGN_PASSWORD="$SIGNING_PASSWORD" "$@" \
    scripts/release "$out") >"$logs/release-$(basename "$out").log" 2>&1
}

# The PE check's word on the certificate table (its last line) for copies of the exe, with or
# without --signed: the signed exe, the unsigned one, and the signed one with bytes appended
# after its signature, which the signature does not cover.
signing_pe_rows() {
  local signed=$1 unsigned=$2 tampered="$work/appended.exe" row exe option expected line
  { cat "$signed"; printf 'appended'; } >"$tampered"
  for row in "ok|--signed|$signed" "FAIL||$signed" "FAIL|--signed|$unsigned" "FAIL|--signed|$tampered"; do
    IFS='|' read -r expected option exe <<<"$row"
    line=$(python3 scripts/lib/pe-check.py "$exe" ${option:+"$option"} 2>&1 | tail -1)
    [ "${line%% *}" = "$expected" ]
    release_check $? "pe-check.py $exe ${option:-without --signed}: \"$line\", expected $expected"
  done
}

# Starts the time-stamp server; sets signing_tsa_pid and signing_tsa_url.
signing_timestamp_server() {
  mkdir -p "$work/tsa"
  python3 scripts/lib/timestamp-server.py "$work/tsa" >"$work/tsa/port" 2>"$logs/timestamp-server.log" &
  signing_tsa_pid=$!
  local i
  for i in $(seq 1 50); do [ -s "$work/tsa/port" ] && break; sleep 0.1; done
  signing_tsa_url="http://127.0.0.1:$(cat "$work/tsa/port")/"
}

# TREE: a copy of the source tree; NAME: Quenlith-<version>-win64; UNSIGNED: the folder of the
# unsigned release's unpacked zip; UNSIGNED_LOG: that release's log. Leaves the signed release
# in $work/dist-signed.
quenlith_signing_tests() {
  local tree=$1 name=$2 version=$3 epoch=$4 unsigned=$5 unsigned_log=$6
  local signed="$work/signed" stamped="$work/stamped" signing_tsa_pid signing_tsa_url lines file when

  # Unsigned: one line says so, and neither file carries a signature.
  lines=$(grep -c '^\[quenlith\] unsigned: ' "$unsigned_log")
  [ "$lines" -eq 1 ] && ! grep -q '^\[quenlith\] signed: ' "$unsigned_log"
  release_check $? "the unsigned release has $lines lines saying it is unsigned, not one; see $unsigned_log"
  ! osslsigncode verify -in "$unsigned/Quenlith.exe" >/dev/null 2>&1
  release_check $? "the unsigned release's Quenlith.exe carries a signature"

  mkdir -p "$work/certificate" "$work/recorder" "$signed" "$stamped"
  if ! signing_certificate "$work/certificate"; then
    release_check 1 "openssl could not make the test certificate"
    return
  fi
  signing_recorder "$work/recorder"
  signing_timestamp_server
  signing_release "$tree" dist-signed SOURCE_DATE_EPOCH="$epoch"
  release_check $? "the signed scripts/release failed; see $logs/release-dist-signed.log"
  signing_release "$tree" dist-stamped SOURCE_DATE_EPOCH="$epoch" QUENLITH_SIGN_TIMESTAMP_URL="$signing_tsa_url"
  release_check $? "the signed scripts/release with a time stamp failed; see $logs/release-dist-stamped.log"
  kill "$signing_tsa_pid" 2>/dev/null
  cp "$work/recorder/calls" "$logs/release-signing-calls.log" 2>/dev/null

  grep -q '^\[quenlith\] signed: ' "$logs/release-dist-signed.log"
  release_check $? "the signed release does not say that it is signed"
  ! grep -q -F -e "$SIGNING_PASSWORD" "$logs/release-dist-signed.log" "$logs/release-dist-stamped.log" &&
    [ "$(grep -c -e ' -in ' "$logs/release-signing-calls.log")" -eq 4 ] &&
    ! grep -q -F -e "$SIGNING_PASSWORD" -e 'QUENLITH_SIGN_PASSWORD' "$logs/release-signing-calls.log"
  release_check $? "the password shows in a log, a command line or an environment, or not every file was signed; see $logs/release-signing-calls.log"

  unzip -q "$work/dist-signed/$name.zip" -d "$signed"
  unzip -q "$work/dist-stamped/$name.zip" -d "$stamped"
  (cd "$work/dist-signed" && sha256sum --quiet -c SHA256SUMS) >&2 && (cd "$signed" && sha256sum --quiet -c SHA256SUMS) >&2
  release_check $? "the signed release's checksums do not match what it shipped"
  # Without a time-stamp server the signing time is SOURCE_DATE_EPOCH's.
  when=$(date -u -d "@$epoch" '+%b %e %H:%M:%S %Y GMT')
  for file in "$signed/Quenlith.exe" "$work/dist-signed/$name.msi"; do
    osslsigncode verify -CAfile "$work/certificate/signer.pem" -in "$file" >"$logs/release-verify.log" 2>&1 &&
      grep -q "Signing time: $when" "$logs/release-verify.log"
    release_check $? "$(basename "$file") does not verify against the signing certificate with the signing time $when; see $logs/release-verify.log"
  done
  for file in "$stamped/Quenlith.exe" "$work/dist-stamped/$name.msi"; do
    osslsigncode verify -CAfile "$work/certificate/signer.pem" -TSA-CAfile "$work/tsa/tsa.pem" -in "$file" \
      >"$logs/release-verify-stamped.log" 2>&1 &&
      grep -q 'Timestamp Server Signature verification: ok' "$logs/release-verify-stamped.log"
    release_check $? "$(basename "$file") carries no verified time stamp; see $logs/release-verify-stamped.log"
  done
  rm -rf "$work/packed" && msiextract -C "$work/packed" "$work/dist-signed/$name.msi" >/dev/null
  cmp -s "$work/packed/Quenlith/Quenlith.exe" "$signed/Quenlith.exe"
  release_check $? "the signed package does not hold the signed Quenlith.exe of the zip"

  python3 scripts/lib/pe-check.py "$signed/Quenlith.exe" --signed --debug "$work/dist-signed/$name.exe.debug" \
    --version "$version" --time-stamp "$epoch" >"$logs/release-pe-check-signed.log" 2>&1
  release_check_lines "$logs/release-pe-check-signed.log" "release PE checks (signed exe)"
  signing_pe_rows "$signed/Quenlith.exe" "$unsigned/Quenlith.exe"
  QUENLITH_E2E_EXE="$signed/Quenlith.exe" ctest --test-dir build/windows -L '^e2e_tests$' \
    -R 'HandOver\.TypicalHostShowsBothFilesAndDeletesThem$' --timeout 600 --output-on-failure \
    --repeat until-pass:2 >"$logs/ctest-release-signed-e2e.log" 2>&1
  count_ctest "$logs/ctest-release-signed-e2e.log" "release e2e (signed exe)"
}
