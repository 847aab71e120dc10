# Sourced by scripts/run and the tests: starts the game-server double, or reuses one that
# answers at the address in the state folder's server.json. Nothing leaves loopback.
#
#   devserver_up EXE STATE_DIR   sets server_url and server_ca; server_pid when it started one
#   devserver_down               stops the double this shell started, by its pid

devserver_answers() {  # URL CA
  case "$1" in https://127.0.0.1:*/) ;; *) return 1 ;; esac
  curl -sf -o /dev/null --max-time 2 --cacert "$2" "${1}content/web/about.html"
}

devserver_up() {
  local exe=$1 state=$2 i
  server_url="" server_ca="$state/ca.pem" server_pid=""
  # The folder holds the players' keys and games: its owner's alone, as is what is made in it.
  (umask 077 && mkdir -p "$state") && chmod 700 "$state"
  if [ -f "$state/server.json" ]; then
    local url
    url=$(sed -n 's/.*"url":"\([^"]*\)".*/\1/p' "$state/server.json")
    if [ -n "$url" ] && devserver_answers "$url" "$server_ca"; then
      server_url=$url
      return 0
    fi
  fi
  rm -f "$state/devserver.out"
  (umask 077 && exec "$exe" --port 0 --state-dir "$state" >"$state/devserver.out" 2>>"$state/devserver.log") &
  server_pid=$!
  for i in $(seq 100); do
    server_url=$(sed -n 's/^listening on //p' "$state/devserver.out" 2>/dev/null | head -n 1)
    if [ -n "$server_url" ]; then
      server_url="$server_url/"
      return 0
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the game-server double did not start within 10 s; see $state/devserver.log" >&2
  kill "$server_pid" 2>/dev/null
  server_pid=""
  return 1
}

devserver_down() {
  if [ -n "${server_pid:-}" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=""
  fi
  return 0
}
