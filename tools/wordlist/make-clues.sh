#!/bin/sh
# Makes the game-server double's clue list: one related word for each hunted-word candidate,
# taken from Debian's WordNet (package wordnet-base). Run once by hand; the result is
# committed as data. It was made with:
#
#   tools/wordlist/make-clues.sh /usr/share/wordnet
#
# For each word of tools/devserver/words.txt, the senses of its first part of speech found
# (nouns, then verbs, adjectives, adverbs), most common first, give the clue: another one-word
# member of the sense, else the first one-word member of its first broader sense. A clue
# never holds the word, nor the word the clue. Words without a clue are left out; the double hunts only words that have one.
# Output lines: "WORD clue".
set -eu
wn=${1:-/usr/share/wordnet}
root=$(cd "$(dirname "$0")/../.." && pwd)
words="$root/tools/devserver/words.txt"
out="$root/tools/devserver/clues.txt"
for f in index.noun index.verb index.adj index.adv data.noun data.verb data.adj data.adv; do
  [ -r "$wn/$f" ] || { echo "make-clues: $wn/$f is missing (apt-get install wordnet-base)" >&2; exit 1; }
done
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

LC_ALL=C awk -v wn="$wn" '
function lemma(w) { w = tolower(w); sub(/\([a-z]+\)$/, "", w); return w }
function usable(c, w) {
  return c ~ /^[a-z]+$/ && length(c) >= 3 && c != w && index(c, w) == 0 && index(w, c) == 0
}
# The first usable one-word member of synset `key` ("pos offset"), or "".
function hexval(h,   i, v) {
  v = 0
  for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
  return v
}
function member(key, w,   n, f, i, cnt, c) {
  if (!(key in data)) return ""
  n = split(data[key], f, " ")
  cnt = hexval(f[4])
  for (i = 0; i < cnt; i++) {
    c = lemma(f[5 + 2 * i])
    if (usable(c, w)) return c
  }
  return ""
}
# The key of the first broader sense of synset `key`, or "".
function hypernym(key,   n, f, cnt, i, p, np) {
  if (!(key in data)) return ""
  n = split(data[key], f, " ")
  cnt = hexval(f[4])
  p = 5 + 2 * cnt
  np = f[p] + 0
  for (i = 0; i < np; i++) {
    if (f[p + 1 + 4 * i] == "@" || f[p + 1 + 4 * i] == "@i") return posOf[f[p + 3 + 4 * i]] " " f[p + 2 + 4 * i]
  }
  return ""
}
BEGIN {
  posOf["n"] = "noun"; posOf["v"] = "verb"; posOf["a"] = "adj"; posOf["s"] = "adj"; posOf["r"] = "adv"
  split("noun verb adj adv", kinds, " ")
}
FILENAME ~ /words\.txt$/ { want[tolower($1)] = 1; order[++nw] = tolower($1); next }
FILENAME ~ /index\./ {
  if (substr($0, 1, 1) == " " || !($1 in want) || ($1 in sense)) next
  k = FILENAME; sub(/.*index\./, "", k)
  # the synsets are the last fields, the most common sense first
  synsets = $3 + 0
  s = ""
  for (j = NF - synsets + 1; j <= NF; j++) s = s (s == "" ? "" : ",") k " " $j
  sense[$1] = s
  next
}
FILENAME ~ /data\./ {
  if (substr($0, 1, 1) == " ") next
  k = FILENAME; sub(/.*data\./, "", k)
  line = $0; sub(/ \|.*/, "", line)
  data[k " " $1] = line
  next
}
END {
  for (i = 1; i <= nw; i++) {
    w = order[i]
    if (!(w in sense)) continue
    ns = split(sense[w], keys, ",")
    c = ""
    for (j = 1; j <= ns && c == ""; j++) {
      c = member(keys[j], w)
      if (c == "") { h = hypernym(keys[j]); if (h != "") c = member(h, w) }
    }
    if (c != "") print toupper(w), c
  }
}
' "$words" "$wn/index.noun" "$wn/index.verb" "$wn/index.adj" "$wn/index.adv" \
  "$wn/data.noun" "$wn/data.verb" "$wn/data.adj" "$wn/data.adv" >"$tmp"

cp "$tmp" "$out"
echo "make-clues: $(wc -l <"$out") clues for $(wc -l <"$words") words"
