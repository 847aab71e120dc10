#!/usr/bin/env bash
# What scripts/run does around the game: the double starts on a free port, a second run reuses
# it, the game runs headless against it and downloads its dictionary from it, and the double is
# stopped by its pid and removes its server.json. Arguments: the double, the game, the resources folder, the source folder.
set -euo pipefail
devserver=$1 game=$2 resources=$3 source=$4
work=$(mktemp -d)
trap 'devserver_down; rm -rf "$work"' EXIT
. "$source/scripts/devserver.sh"
state=$work/server
devserver_up "$devserver" "$state"
[ -n "$server_pid" ] || { echo "no double was started" >&2; exit 1; }
first_pid=$server_pid first_url=$server_url
grep -q "\"pid\":$first_pid" "$state/server.json" || { echo "server.json lacks the pid" >&2; exit 1; }
# A second run finds it answering and starts none.
( devserver_up "$devserver" "$state" && [ -z "$server_pid" ] && [ "$server_url" = "$first_url" ] ) ||
  { echo "the running double was not reused" >&2; exit 1; }
curl -sf --cacert "$server_ca" -o "$work/dictionary.txt" "${server_url}content/dictionary.txt" &&
  grep -qx LATER "$work/dictionary.txt" || { echo "the double serves no dictionary" >&2; exit 1; }
# The game fetches its dictionary from the double once the server is reachable. The network is
# real while the frames are not: 10000 frames (a few hundred milliseconds) leave it ample time.
"$game" --headless --frames 10000 --resources "$resources" --documents "$work/docs" --temp "$work/tmp" \
  --server "$server_url" --ca "$server_ca"
cmp -s "$work/dictionary.txt" "$work/tmp/trie" ||
  { echo "the game did not download the double's dictionary" >&2; exit 1; }
grep -q "GET /content/dictionary.txt -> 200" "$state/devserver.log" ||
  { echo "the double logged no dictionary download" >&2; exit 1; }
# What the double keeps is its owner's alone.
for f in "$state" "$state"/*; do
  mode=$(stat -c %a "$f")
  [ "${mode#?}" = 00 ] || { echo "$f is open to others (mode $mode)" >&2; exit 1; }
done
devserver_down
[ ! -e "$state/server.json" ] || { echo "server.json was left behind" >&2; exit 1; }
echo "run with the double: ok"
