#!/usr/bin/env bash
# Cuts a release of the portable executable (`make release`): builds it with the release key's
# public half compiled in, signs it with minisign and writes the update feed beside it, ready to
# upload. Refuses, before building anything, without a key, with a key whose public half is not
# the release public key installed copies trust, or with a version not newer than the feed
# already released.
#
#   ZAMA_RELEASE_KEY        the minisign secret key file (required; never in the repository)
#   ZAMA_RELEASE_PASSWORD   its password, if it has one; given to minisign on its input, never
#                           printed (unset: minisign asks on the terminal)
#   ZAMA_RELEASE_BASE_URL   where the package will be downloaded from (required); the feed's
#                           address is `<base>/zama-cbt-<version>-<platform>`
#   ZAMA_RELEASE_PUBKEY     the release public key file (default host/packaging/release-key.pub)
#   ZAMA_RELEASE_NOTES      the release notes, a text file (default release-notes.txt)
#   ZAMA_RELEASE_OUT        the release folder (default build/release): the package and latest.json
#   ZAMA_RELEASE_FEED_URL   the feed address compiled in (default: the host's ZAMA_UPDATER_ENDPOINT)
#   ZAMA_RELEASE_DRY_RUN=1  check the key, the password and the version, then stop
# The page is built from the environment's REACT_APP_* settings as for `make build`. Tests also
# set ZAMA_RELEASE_VERSION (release the tree as another version) and RELEASE_PAGE_OUT_DIR,
# RELEASE_HOST_BUILD_DIR, RELEASE_HOST_BUILD_TYPE and RELEASE_HOST_CMAKE_ARGS (a test build).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "release: $*" >&2
  exit 1
}

key=${ZAMA_RELEASE_KEY:-}
pub=${ZAMA_RELEASE_PUBKEY:-host/packaging/release-key.pub}
base=${ZAMA_RELEASE_BASE_URL:-}
notes=${ZAMA_RELEASE_NOTES:-release-notes.txt}
out=${ZAMA_RELEASE_OUT:-build/release}
version=${ZAMA_RELEASE_VERSION:-$(node -p 'require("./package.json").version')}

[ -n "$key" ] || fail "no signing key: set ZAMA_RELEASE_KEY to the minisign secret key file"
[ -f "$key" ] || fail "ZAMA_RELEASE_KEY: no file $key"
[ -f "$pub" ] || fail "no release public key at $pub: commit the public half of the release key there, or set ZAMA_RELEASE_PUBKEY"
[ -n "$base" ] || fail "no download address: set ZAMA_RELEASE_BASE_URL to where the package will be uploaded"
[[ "$base" =~ ^https?://[^[:space:]]+$ ]] || fail "ZAMA_RELEASE_BASE_URL is not an http(s) address: $base"
[ -f "$notes" ] || fail "no release notes at $notes: write them there, or set ZAMA_RELEASE_NOTES"
command -v minisign >/dev/null || fail "minisign is not installed"
node scripts/release-feed.mjs check "$version" "$out/latest.json"

case "$(uname -m)" in
  armv7*) processor=armv7 ;;
  *) processor=$(uname -m) ;;
esac
platform=linux-$processor # the key the host looks its package up by
name=zama-cbt-$version-$platform

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# minisign reads the password from its input when that is not a terminal; without one given
# here it asks on the terminal itself. Its output is kept for the reason of a failure.
with_password() {
  if [ -n "${ZAMA_RELEASE_PASSWORD+set}" ]; then
    "$@" < <(printf '%s\n' "$ZAMA_RELEASE_PASSWORD") >"$work/minisign.log" 2>&1
  else
    : >"$work/minisign.log"
    "$@"
  fi
}
minisign_said() { grep -v '^Password:' "$work/minisign.log" | tr -s '\n' ' '; }

# The public half of the secret key, which must be the key installed copies trust.
with_password minisign -R -s "$key" -p "$work/derived.pub" || fail "cannot read the secret key $key: $(minisign_said)"
key_line() { sed -n '2p' "$1"; }
[ "$(key_line "$work/derived.pub")" = "$(key_line "$pub")" ] ||
  fail "the secret key $key is not the release key: its public half does not match $pub"
echo "release: $version for $platform, signed with the key of $pub"
[ "${ZAMA_RELEASE_DRY_RUN:-}" = 1 ] && exit 0

page_out=${RELEASE_PAGE_OUT_DIR:-dist}
host_dir=${RELEASE_HOST_BUILD_DIR:-host/build-release}
endpoint=-UZAMA_UPDATER_ENDPOINT
[ -n "${ZAMA_RELEASE_FEED_URL:-}" ] && endpoint=-DZAMA_UPDATER_ENDPOINT=$ZAMA_RELEASE_FEED_URL
PAGE_OUT_DIR=$page_out scripts/build-page.sh
HOST_BUILD_DIR=$host_dir HOST_BUILD_TYPE=${RELEASE_HOST_BUILD_TYPE:-Release} HOST_DIST_DIR=$page_out \
  HOST_CMAKE_ARGS="-DZAMA_PACKAGE=OFF -DZAMA_SELF_UPDATE=ON -DZAMA_UPDATER_PUBKEY=$(base64 -w0 "$pub") $endpoint
    -DZAMA_VERSION=${ZAMA_RELEASE_VERSION:-} ${RELEASE_HOST_CMAKE_ARGS:-}" scripts/build-host.sh

# Signed in a folder of its own; the release folder gets the package, then the feed, last.
cp "$host_dir/zama-cbt" "$work/$name"
chmod 755 "$work/$name"
with_password minisign -S -s "$key" -m "$work/$name" -x "$work/$name.minisig" -t "version=$version platform=$platform" ||
  fail "signing failed: $(minisign_said)"
minisign -V -q -p "$pub" -m "$work/$name" -x "$work/$name.minisig" || fail "the signature does not verify with $pub"

mkdir -p "$out"
mv "$work/$name" "$work/$name.minisig" "$out/"
node scripts/release-feed.mjs write "$out/latest.json" "$version" "$notes" "$platform" "${base%/}/$name" "$out/$name.minisig"
find "$out" -maxdepth 1 -name 'zama-cbt-*' ! -name "$name" ! -name "$name.minisig" -delete # earlier releases
echo "release: $out/latest.json and $out/$name: upload the package to ${base%/}/$name and the feed to the update feed's address"
