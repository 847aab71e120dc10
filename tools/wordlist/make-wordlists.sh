#!/bin/sh
# Makes the tutorial word list and the game-server double's dictionary from Debian's
# wamerican list. Run once by hand; the results are committed as data, so the build
# does not depend on the host's word list. The lists were made with:
#
#   tools/wordlist/make-wordlists.sh /usr/share/dict/american-english
#
# Only common words are kept: lines of exactly five lower-case ASCII letters, which
# drops proper nouns (capitalised), possessives (apostrophes) and accented words.
set -eu
src=${1:-/usr/share/dict/american-english}
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

LC_ALL=C grep -E '^[a-z]{5}$' "$src" | LC_ALL=C tr 'a-z' 'A-Z' | LC_ALL=C sort -u >"$tmp"

# The tutorial match hunts LATER and the rules pages show PLANT and PILOT.
for w in LATER PLANT PILOT; do
  grep -qx "$w" "$tmp" || { echo "make-wordlists: $w is missing from $src" >&2; exit 1; }
done

cp "$tmp" "$root/content/tut_trie.txt"
cp "$tmp" "$root/tools/devserver/words.txt"
echo "make-wordlists: $(wc -l <"$tmp") words"
