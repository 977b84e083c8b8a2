# Shared set-up for scripts/run and scripts/test: packages, Wine prefix, X display, wineserver.
# Source it; every function is idempotent and cheap when its work is already done.

QUENLITH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QUENLITH_CACHE="${QUENLITH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quenlith}"

QUENLITH_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev libxml2-dev
  libpugixml-dev librapidxml-dev
  g++-mingw-w64-x86-64-posix wine64 fonts-wine xvfb xauth x11-utils imagemagick valgrind locales
)

log() { printf '[quenlith] %s\n' "$*" >&2; }

# Installs the Debian packages that are missing (when root), or names the command to run.
quenlith_packages() {
  local missing=() p
  for p in "${QUENLITH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  # npm may come with a Node.js that is not Debian's; only its command matters.
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    log "missing packages; run: sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    return 1
  fi
  log "installing ${missing[*]}"
  apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null
}

# The project's own Wine prefix, never the user's ~/.wine.
quenlith_wine_env() {
  export WINEPREFIX="${QUENLITH_WINEPREFIX:-$QUENLITH_CACHE/wine}"
  export WINEARCH=win64
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine takes the ANSI code page from the locale: C.UTF-8 gives windows-1252, ja_JP.UTF-8
  # gives 932. A locale made by quenlith_locale is found through LOCPATH.
  export LC_ALL="${QUENLITH_LOCALE:-C.UTF-8}"
  if [ -d "$QUENLITH_CACHE/locale/$LC_ALL" ]; then export LOCPATH="$QUENLITH_CACHE/locale"; fi
}

# Makes a glibc locale such as ja_JP.UTF-8 in the project's cache, without touching the
# system: without it Wine reads Linux file names and arguments as 7-bit ASCII.
quenlith_locale() {
  local name=$1 dir="$QUENLITH_CACHE/locale"
  [ -f "$dir/$name/LC_CTYPE" ] && return 0
  mkdir -p "$dir"
  localedef -i "${name%%.*}" -f "${name#*.}" "$dir/$name" >/dev/null 2>&1 && [ -f "$dir/$name/LC_CTYPE" ]
}

# A virtual X server when there is no display (headless machines, CI).
quenlith_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    QUENLITH_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
  done
  log "could not start Xvfb"
  return 1
}

# Creates the prefix on first use: no window manager hand-off (fast window destruction),
# a virtual desktop so that maximising works without a window manager, no crash dialog, and
# the Marlett font, whose glyphs Wine draws the caption buttons with (without it they show
# as the letters "0 1 r"). A prefix of an older version is brought up to date.
quenlith_prefix() {
  quenlith_wine_env
  local marker="$WINEPREFIX/.quenlith-prefix-v3"
  [ -f "$marker" ] && return 0
  log "creating Wine prefix $WINEPREFIX (first start only)"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
  # A crashing program ends instead of waiting in the debugger's dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # Wine loads the fonts of the Windows folder's Fonts; Debian's fonts-wine ships Marlett.
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -w
  touch "$marker"
}

# A wineserver that outlives single runs, and one warm-up run whose background programs
# start with no pipe attached (so test runners reading child output do not wait on them).
quenlith_wineserver() {
  quenlith_wine_env
  wineserver -f -p30 >/dev/null 2>&1 &
  sleep 0.2
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

quenlith_wine_ready() {
  quenlith_display && quenlith_prefix && quenlith_wineserver
}

# Ends what quenlith_wine_ready started: the wineserver of the prefix and our own Xvfb.
quenlith_cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "${QUENLITH_XVFB_PID:-}" ]; then kill "$QUENLITH_XVFB_PID" 2>/dev/null || true; fi
}
