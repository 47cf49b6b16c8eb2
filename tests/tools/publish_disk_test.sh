#!/usr/bin/env bash
# tools/publish on a full disk and on a read-only folder: it fails, says nothing was written,
# never prints "wrote", and leaves the earlier output folder exactly as it was.
#   publish_disk_test.sh AKSHAR_CHECK SOURCE_DIR
# Needs root (to mount a small tmpfs and a read-only one) or, without root, a folder chmod can
# make read-only; exits 77 (skipped) where neither works.
set -uo pipefail
export AKSHAR_CHECK="$1"
src="$2"
tmp="$(mktemp -d)"
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "publish_disk_test: $*"; exit 1; }

# An earlier release in DIR/out: small files, so they fit where the new catalogue does not.
earlier() {
  mkdir -p "$1/out"
  echo '{"old": true}' > "$1/out/Hindi.json"
  echo '{"startCoins": 1}' > "$1/out/RemoteConfig.json"
  (cd "$1/out" && sha256sum Hindi.json RemoteConfig.json > SHA256SUMS)
  (cd "$1/out" && sha256sum Hindi.json RemoteConfig.json SHA256SUMS) > "$tmp/$(basename "$1").before"
}
refused() {  # label DIR
  "$src/tools/publish" --first-release "$src/assets/Hindi.json" "$src/assets/RemoteConfig.json" "$2/out" > "$tmp/log" 2>&1
  local rc=$?
  [ "$rc" -ne 0 ] || { cat "$tmp/log"; fail "$1: publish exited 0"; }
  grep -q "publish: wrote" "$tmp/log" && { cat "$tmp/log"; fail "$1: publish reported writing"; }
  grep -q "nothing written" "$tmp/log" || { cat "$tmp/log"; fail "$1: publish did not say nothing was written"; }
  (cd "$2/out" && sha256sum Hindi.json RemoteConfig.json SHA256SUMS) | cmp -s - "$tmp/$(basename "$2").before" \
    || fail "$1: the earlier release changed"
  (cd "$2/out" && sha256sum -c --quiet SHA256SUMS) || fail "$1: the earlier SHA256SUMS no longer checks"
  [ "$(ls -A "$2")" = "out" ] || fail "$1: left behind: $(ls -A "$2")"
  [ "$(ls -A "$2/out" | tr '\n' ' ')" = "Hindi.json RemoteConfig.json SHA256SUMS " ] || fail "$1: out holds $(ls -A "$2/out")"
  echo "publish_disk_test: $1: refused, earlier release intact"
}

ran=0
if [ "$(id -u)" -eq 0 ] && mkdir -p "$tmp/full" && mount -t tmpfs -o size=64k tmpfs "$tmp/full" 2>/dev/null; then
  mounts+=("$tmp/full")
  earlier "$tmp/full"
  refused "full disk" "$tmp/full"
  ran=1
  mkdir -p "$tmp/ro"
  if mount -t tmpfs -o size=1m tmpfs "$tmp/ro" 2>/dev/null; then
    mounts+=("$tmp/ro")
    earlier "$tmp/ro"
    mount -o remount,ro "$tmp/ro" || fail "cannot remount read-only"
    refused "read-only file system" "$tmp/ro"
  fi
elif [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$tmp/ro"
  earlier "$tmp/ro"
  chmod a-w "$tmp/ro" "$tmp/ro/out"
  refused "read-only folder" "$tmp/ro"
  ran=1
fi
[ "$ran" -eq 1 ] || { echo "publish_disk_test: skipped: no tmpfs mount and no way to make a folder read-only"; exit 77; }
echo "publish_disk_test: ok"
