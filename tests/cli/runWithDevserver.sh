#!/usr/bin/env bash
# What scripts/run does around the game: the double starts on a free port, a second run reuses
# it, the game runs headless against it, and the double is stopped by its pid and removes its
# server.json. Arguments: the double, the game, the resources folder, the source folder.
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
"$game" --headless --frames 30 --resources "$resources" --documents "$work/docs" --temp "$work/tmp" \
  --server "$server_url" --ca "$server_ca"
# The game found the double and downloaded its dictionary.
grep -qx LATER "$work/tmp/trie" || { echo "the game did not download the dictionary" >&2; exit 1; }
devserver_down
[ ! -e "$state/server.json" ] || { echo "server.json was left behind" >&2; exit 1; }
echo "run with the double: ok"
