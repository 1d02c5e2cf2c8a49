# Fetches Debian source packages with a private apt configuration: its own deb-src list made
# from the archive the system uses, its own state and cache folders. No system file is changed.
# Sourced by the scripts that build libraries from Debian's sources:
#
#   DEBSRC_APT=$CACHE/apt DEBSRC_DIR=$CACHE/src
#   source dev/debian-source.sh
#   debsrc_prepare            # once: the private deb-src list and its package lists
#   debsrc_fetch box2d        # unpacks the source, with Debian's patches, into $DEBSRC_DIR/box2d
#
# Both functions return non-zero with one line on stderr when they cannot do their job.

debsrc_log() { echo "debian-source: $*" >&2; }

debsrc_apt() {
  # As root, apt would hand downloads to its _apt user, who cannot write into a home folder.
  local sandbox=()
  [ "$(id -u)" = 0 ] && sandbox=(-o APT::Sandbox::User=root)
  apt-get -q "${sandbox[@]}" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$DEBSRC_APT/sources" \
    -o Dir::State::Lists="$DEBSRC_APT/lists" -o Dir::Cache="$DEBSRC_APT/cache" "$@"
}

# Our own deb-src list: the system's deb entries turned into deb-src, nothing else changed.
debsrc_prepare() {
  mkdir -p "$DEBSRC_APT/sources" "$DEBSRC_APT/lists/partial" "$DEBSRC_APT/cache/archives/partial"
  local system=(/etc/apt/sources.list.d/*.sources)
  if [ -e "${system[0]}" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "${system[@]}" > "$DEBSRC_APT/sources/archive.sources"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$DEBSRC_APT/sources/archive.list"
  else
    debsrc_log "no apt sources found to derive a deb-src list from"; return 1
  fi
  debsrc_apt update >/dev/null || { debsrc_log "apt-get update of the private deb-src list failed"; return 1; }
}

# Unpacks package $1 (patched, as Debian builds it) into $DEBSRC_DIR/$1 unless it is there. An
# optional version $2 (e.g. 2.4.1-3) is fetched instead of the newest; without one, the system's
# own suite is tried when the newest version's files are not served.
debsrc_fetch() {
  local pkg=$1 version=${2:-} dir=$DEBSRC_DIR/$1
  [ -d "$dir" ] && return 0
  command -v dpkg-source >/dev/null || { debsrc_log "dpkg-source not found (Debian package dpkg-dev)"; return 1; }
  local download=$DEBSRC_DIR/download-$pkg
  rm -rf "$download" && mkdir -p "$download"
  local suite
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  (cd "$download" &&
    if [ -n "$version" ]; then
      debsrc_apt source --download-only "$pkg=$version" >/dev/null 2>&1
    else
      debsrc_apt source --download-only "$pkg" >/dev/null 2>&1 ||
        { [ -n "$suite" ] && debsrc_apt source --download-only "$pkg/$suite" >/dev/null 2>&1; }
    fi) || { debsrc_log "could not download the source package $pkg${version:+ $version}"; return 1; }
  local dsc
  dsc=$(ls "$download"/*.dsc 2>/dev/null | head -1)
  [ -n "$dsc" ] || { debsrc_log "no .dsc file came with the source package $pkg"; return 1; }
  rm -rf "$dir.tmp"
  dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null || { debsrc_log "unpacking $dsc failed"; return 1; }
  mv "$dir.tmp" "$dir"
}
