# Shared by the crash tests (sourced): a private session for a copy of the program, a whole
# run timed, and runs killed with SIGKILL at a random moment of that length. The runs start
# "$PROGRAM/ferrymate" with the keyword given.

# Copies $FERRYMATE into $PROGRAM and gives it a session of its own under $WORK whose home is
# $1; sets SHARED to the shared data folder.
start_session() {
  mkdir -p "$PROGRAM" "$1"
  cp "$FERRYMATE" "$PROGRAM/ferrymate"
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share"
  export XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  SHARED="$1/Public/Velumo"
}

# Runs the job to its end and sets RUN_LENGTH to its length in seconds.
time_whole_run() {
  local start
  start=$(date +%s.%N)
  "$PROGRAM/ferrymate" "$1" >/dev/null 2>&1
  RUN_LENGTH=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {printf "%.3f", b - a}')
}

# Starts the job and kills it between 35% and 95% of RUN_LENGTH, past the start-up. KILLS
# counts only the kills that met the program still at work (a finished one is a zombie).
run_and_kill() {
  "$PROGRAM/ferrymate" "$1" >/dev/null 2>&1 &
  local pid=$!
  sleep "$(awk -v r="$RANDOM" -v t="$RUN_LENGTH" 'BEGIN { printf "%.3f", t * (0.35 + (r % 600) / 1000.0) }')"
  local state
  state="$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || true)"
  if [ -n "$state" ] && [ "$state" != "Z" ] && kill -9 "$pid" 2>/dev/null; then
    KILLS=$((KILLS + 1))
  fi
  wait "$pid" 2>/dev/null || true
}
