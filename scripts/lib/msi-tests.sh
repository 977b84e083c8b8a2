# The release's Windows Installer package under Wine, as an administrator deploys it: a silent
# install, the files and registry values that hosts rely on, the installed exe run through
# end-to-end cases and started by name through the shell, an upgrade from an older version,
# the refusal of an older version and of the installed one, and an uninstall after which no
# file, folder or registry key of the product is left. Each scenario runs in a Wine prefix of
# its own, a copy of one made fresh for this run, so that none sees what another left.
# Sourced by scripts/lib/release-tests.sh, whose release_check, logs, jobs and count_ctest it uses.

QUENLITH_PACKAGES+=(msitools)

# Every package of Quenlith carries this UpgradeCode. A package with another one would install
# beside the older versions instead of replacing them, and would not see a newer one.
MSI_UPGRADE_CODE=03C418DD-F660-4404-80E2-69CFF49AF33F
MSI_UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
MSI_FOLDER='C:\Program Files\Quenlith\'
# End-to-end cases run against the installed exe: a hand-over shown and deleted, the error box,
# the parse error box and the program's exception box.
MSI_E2E_CASES='HandOver\.TypicalHostShowsBothFilesAndDeletesThem$'
MSI_E2E_CASES+='|LoadOutcome\..*/(LoadedAndDeleted|RootMisnamed|DescriptorNotWellFormed|DataFileHeldOpenForWriting)( |$)'

msi_windows_path() { local path="Z:$1"; printf '%s' "${path//\//\\}"; }

# Runs a Windows program in the scenario's prefix, $msi_prefix.
msi_wine() { QUENLITH_WINEPREFIX="$msi_prefix" "$QUENLITH_ROOT/scripts/wine-exec" "$@" </dev/null 2>/dev/null; }

# A silent msiexec: NAME for its log ($logs/msi-NAME.log), /i or /x, the package. Prints its exit
# status, through a batch file, since Wine hands a Linux caller only the status's low byte.
msi_exec() {
  local batch="$msi_work/msiexec.cmd"
  printf '@start /wait msiexec %s "%s" /qn /l*v "%s"\r\n@echo status %%errorlevel%%\r\n' \
    "$2" "$(msi_windows_path "$3")" "$(msi_windows_path "$logs/msi-$1.log")" >"$batch"
  msi_wine cmd /c "$(msi_windows_path "$batch")" | tr -d '\r' | sed -n 's/^status //p'
}

# A registry value of the prefix: key, the value's name ("" for the key's default value), and
# the view (64 or 32; 64 when not given).
msi_value() {
  local which=(/v "$2")
  [ -n "$2" ] || which=(/ve)
  msi_wine reg query "$1" "${which[@]}" "/reg:${3:-64}" | tr -d '\r' | sed -n 's/^.*    REG_[A-Z_]*    //p' | head -1
}

# The uninstall entries named Quenlith, one key a line.
msi_entries() {
  msi_wine reg query "$MSI_UNINSTALL" /s | tr -d '\r' |
    awk '/^HKEY_/ { key = $0 } /^ +DisplayName +REG_SZ +Quenlith$/ { print key }'
}

# Writes to $msi_work/names what names the product in the registry: its name, and the product,
# upgrade and component codes of the packages given, as written and in the packed form that
# Windows Installer gives its own keys ({12345678-9ABC-...} as 87654321CBA9...).
msi_names() {
  local package
  for package in "$@"; do
    msiinfo export "$package" Property | awk -F '\t' '$1 == "ProductCode" || $1 == "UpgradeCode" { print $2 }'
    msiinfo export "$package" Component | awk -F '\t' 'NR > 3 { print $2 }'
  done | tr -d '\r{}' | sort -u | python3 -c '
import sys
for code in sys.stdin.read().split():
    parts = code.split("-")
    tail = "".join(parts[3:])
    print(code)
    print(parts[0][::-1] + parts[1][::-1] + parts[2][::-1] + "".join(tail[i + 1] + tail[i] for i in range(0, 16, 2)))
' >"$msi_work/names"
  echo Quenlith >>"$msi_work/names"
}

# Everything of the prefix that an installer could leave: its files and folders (but the folder
# that Windows Installer makes for its own on its first run), and every registry key and value
# that names the product. Written to FILE and FILE.registry.
msi_snapshot() {
  local hive
  (cd "$msi_prefix/drive_c" && find . ! -path ./windows/Installer | sort) >"$1"
  for hive in HKLM HKCU; do
    msi_wine reg export "$hive" "$(msi_windows_path "$msi_work/$hive.reg")" /y >/dev/null
    iconv -f UTF-16LE -t UTF-8 "$msi_work/$hive.reg" | tr -d '\r' | grep -i -F -f "$msi_work/names"
  done | sort >"$1.registry"
}

# What FILE's snapshot lacks and the prefix holds now, one entry a line.
msi_leftovers() {
  msi_snapshot "$msi_work/now"
  comm -13 "$1" "$msi_work/now"
  comm -13 "$1.registry" "$msi_work/now.registry"
}

# Makes a fresh prefix for the scenario NAME and starts its wineserver.
msi_scenario() {
  msi_prefix="$QUENLITH_CACHE/msi-prefixes/$1"
  rm -rf "$msi_prefix"
  cp -a "$QUENLITH_CACHE/msi-prefixes/fresh" "$msi_prefix"
  (QUENLITH_WINEPREFIX="$msi_prefix" quenlith_wineserver)
  msi_installed="$msi_prefix/drive_c/Program Files/Quenlith"
}

msi_scenario_end() {
  (export WINEPREFIX="$msi_prefix"; wineserver -k >/dev/null 2>&1 || true)
  rm -rf "$msi_prefix"
}

# Checks that the prefix holds the version whose files are in the folder SHIPPED: the files
# in place, one uninstall entry for it, and the values that hosts read.
msi_check_installed() {
  local version=$1 shipped=$2 what=$3 entries key view
  cmp -s "$msi_installed/Quenlith.exe" "$shipped/Quenlith.exe" &&
    cmp -s "$msi_installed/README.txt" "$shipped/README.txt"
  release_check $? "$what: $MSI_FOLDER does not hold the Quenlith.exe and README.txt of $version"
  mapfile -t entries < <(msi_entries)
  [ ${#entries[@]} -eq 1 ]
  release_check $? "$what: ${#entries[@]} uninstall entries named Quenlith, not one: ${entries[*]}"
  key=${entries[0]:-none}
  [ "$(msi_value "$key" DisplayVersion)" = "$version" ] &&
    [ "$(msi_value "$key" Publisher)" = "The Quenlith developers" ] &&
    [ "$(msi_value "$key" HelpLink)" = "${MSI_FOLDER}README.txt" ]
  release_check $? "$what: the uninstall entry $key lacks version $version, the publisher or the README as help link"
  for view in 64 32; do
    [ "$(msi_value 'HKLM\Software\Quenlith' InstallDir $view)" = "$MSI_FOLDER" ]
    release_check $? "$what: HKLM\\Software\\Quenlith InstallDir is not $MSI_FOLDER in the $view-bit view"
    [ "$(msi_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Quenlith.exe' '' $view)" = \
      "${MSI_FOLDER}Quenlith.exe" ]
    release_check $? "$what: the App Paths entry of Quenlith.exe does not name ${MSI_FOLDER}Quenlith.exe in the $view-bit view"
  done
}

# Uninstalls the package and checks that nothing of it is left since the snapshot BEFORE.
msi_check_uninstall() {
  local package=$1 before=$2 what=$3 left
  local status
  status=$(msi_exec "uninstall-$what" /x "$package")
  [ "$status" = 0 ]
  release_check $? "$what: the silent uninstall ended with status ${status:-none}; see $logs/msi-uninstall-$what.log"
  left=$(msi_leftovers "$before")
  [ -z "$left" ] && [ ! -e "$msi_installed" ]
  release_check $? "$what: the uninstall left behind: ${left:-the folder $msi_installed}"
}

# A host that starts Quenlith.exe by name, as the shell finds it through App Paths, with a quoted
# descriptor path that holds a blank; the hand-over deletes both files once they are shown.
msi_check_start_by_name() {
  local host="$msi_work/host folder" i
  mkdir -p "$host"
  printf '<generalcourse><DataFileName>run.dat</DataFileName><DeleteAfterLoad>true</DeleteAfterLoad></generalcourse>' \
    >"$host/run.xml"
  printf 'Week 1\r\n' >"$host/run.dat"
  (cd "$msi_work" && msi_wine start Quenlith.exe "$(msi_windows_path "$host/run.xml")")
  for i in $(seq 1 100); do
    [ -e "$host/run.xml" ] || [ -e "$host/run.dat" ] || break
    sleep 0.2
  done
  [ ! -e "$host/run.xml" ] && [ ! -e "$host/run.dat" ]
  release_check $? "Quenlith.exe started by name through App Paths did not take the hand-over in $host"
  msi_wine taskkill /im Quenlith.exe >/dev/null
  for i in $(seq 1 50); do
    msi_wine tasklist | grep -qi '^Quenlith.exe' || break
    sleep 0.2
  done
}

# The scenarios. PACKAGE is the release's package and SHIPPED the folder of its files (the zip's);
# OLDER a package of a lower version with its files in OLDER_SHIPPED; OTHER another build of the
# release's version.
quenlith_msi_tests() {
  local package=$1 version=$2 shipped=$3 older=$4 older_version=$5 older_shipped=$6 other=$7
  local status refused added codes msi_work msi_prefix msi_installed
  msi_work=$(mktemp -d)
  msi_names "$package" "$older"
  # Another content, another package code.
  codes=$(for file in "$package" "$older"; do msiinfo suminfo "$file" | sed -n 's/^Revision number (UUID): //p'; done |
    sort -u | grep -c -E '^\{[0-9A-F-]{36}\}$')
  [ "$codes" -eq 2 ]
  release_check $? "the packages of $version and $older_version do not have two package codes of their own"
  rm -rf "$QUENLITH_CACHE/msi-prefixes/fresh"
  if ! QUENLITH_WINEPREFIX="$QUENLITH_CACHE/msi-prefixes/fresh" quenlith_prefix 2>"$logs/msi-prefix.log"; then
    release_check 1 "no fresh Wine prefix for the installer's scenarios; see $logs/msi-prefix.log"
    return
  fi

  # A silent install in a fresh prefix, the installed exe at work, a silent uninstall.
  msi_scenario install
  msi_snapshot "$msi_work/before-install"
  status=$(msi_exec install /i "$package")
  [ "$status" = 0 ]
  release_check $? "install: the silent install ended with status ${status:-none}; see $logs/msi-install.log"
  msi_check_installed "$version" "$shipped" install
  # Files only in its folder (beside the copy of the package that Windows Installer keeps).
  msi_snapshot "$msi_work/installed"
  added=$(comm -13 "$msi_work/before-install" "$msi_work/installed" | grep -v '^\./windows/Installer/[^/]*\.msi$' |
    tr '\n' '|')
  [ "$added" = "./Program Files/Quenlith|./Program Files/Quenlith/Quenlith.exe|./Program Files/Quenlith/README.txt|" ]
  release_check $? "install: added other files than its own: $added"
  QUENLITH_WINEPREFIX="$msi_prefix" QUENLITH_E2E_EXE="$msi_installed/Quenlith.exe" \
    ctest --test-dir build/windows -L '^e2e_tests$' -R "$MSI_E2E_CASES" -j "$jobs" --timeout 600 \
    --output-on-failure --repeat until-pass:2 >"$logs/ctest-msi-e2e.log" 2>&1
  count_ctest "$logs/ctest-msi-e2e.log" "release e2e (installed exe)"
  msi_check_start_by_name
  msi_check_uninstall "$package" "$msi_work/before-install" install
  msi_scenario_end

  # The older version installed, then replaced by this one; then removed without a trace.
  msi_scenario upgrade
  msi_snapshot "$msi_work/before-upgrade"
  status=$(msi_exec install-older /i "$older")
  [ "$status" = 0 ]
  release_check $? "upgrade: installing $older_version ended with status ${status:-none}"
  msi_check_installed "$older_version" "$older_shipped" "install $older_version"
  status=$(msi_exec upgrade /i "$package")
  # Wine's installer now and then fails its removal of the older version inside the upgrade
  # with 1359 (an internal error) before it changes anything: the older version must then be
  # there as it was, and the upgrade is tried once more.
  if [ "$status" = 1359 ]; then
    log "upgrade: Wine's installer ended with 1359 in its removal of $older_version; trying once more"
    msi_check_installed "$older_version" "$older_shipped" "after an upgrade that ended with 1359"
    status=$(msi_exec upgrade-again /i "$package")
  fi
  [ "$status" = 0 ]
  release_check $? "upgrade: installing $version over $older_version ended with status ${status:-none}"
  msi_check_installed "$version" "$shipped" "upgrade from $older_version"
  msi_check_uninstall "$package" "$msi_work/before-upgrade" upgrade
  msi_scenario_end

  # Over this version, the older one, this package again and another build of it are refused
  # (1603: a launch condition failed), and what is installed stays as it was.
  msi_scenario refusal
  status=$(msi_exec install-newer /i "$package")
  [ "$status" = 0 ]
  release_check $? "refusal: installing $version ended with status ${status:-none}"
  for refused in "$older" "$package" "$other"; do
    status=$(msi_exec "refused-$(basename "$(dirname "$refused")")" /i "$refused")
    [ "$status" = 1603 ]
    release_check $? "refusal: $refused over $version ended with status ${status:-none}, not 1603"
  done
  msi_check_installed "$version" "$shipped" "refusals over $version"
  msi_scenario_end
  rm -rf "$msi_work" "$QUENLITH_CACHE/msi-prefixes"
}
