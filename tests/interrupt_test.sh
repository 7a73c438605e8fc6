#!/bin/bash
# A run with --settings stopped from outside (Ctrl+C, the window or the
# terminal closed, a kill) leaves no copy of the module or of the settings
# behind, and ends as the stop asks. A run killed outright, which can
# tidy nothing, has its copy removed by the next start of the tool.
#   interrupt_test.sh WORK TEMP MODULE SIGNAL:STATUS... -- COMMAND...
# WORK is a folder of the test's own; TEMP the folder the tool makes its
# scratch copy in (@USER@ stands for the user's name, as in Wine's); COMMAND the tool (with Wine in front, for Windows), run
# on MODULE with WORK/Dravenlox-settings.ini and a session of endless frames.
set -u
# Job control: a job started in the background keeps SIGINT, as one typed
# at a terminal does, rather than having it ignored.
set -m
work=$1 temp=${2//@USER@/$(id -un)} module=$3
shift 3
stops=()
while [ "$1" != "--" ]; do stops+=("$1"); shift; done
shift
rm -rf "$work" && mkdir -p "$work" "$temp" || exit 1
marker="; $work"
printf '[SetSpec]\r\nECB=0\r\n%s\r\n' "$marker" > "$work/Dravenlox-settings.ini"
printf 'vehicle 8\ninitialize\nframes 2000000000\n' > "$work/endless.session"
# Copies an earlier run of this test left behind are no answer now.
for old in $(grep -lsF -- "$marker" "$temp"/dravenlox-host-*/Dravenlox.ini); do
    rm -rf "$(dirname "$old")"
done
# Starts a run of endless frames in the background, as $runner, and waits
# until its copy is there (as $copy) and a few frames have run.
start_run() {
    "$@" run --module "$module" --settings "$work/Dravenlox-settings.ini" "$work/endless.session" \
        > "$work/out.txt" 2> "$work/err.txt" &
    runner=$!
    # The copy is this run's where it holds this test's settings.
    copy=
    for _ in $(seq 1 300); do
        copy=$(grep -lsF -- "$marker" "$temp"/dravenlox-host-*/Dravenlox.ini | head -n 1)
        [ -n "$copy" ] && grep -q "^ *3 " "$work/out.txt" && break
        kill -0 $runner 2> /dev/null || break
        sleep 0.1
    done
}
fail=0
for stop in "${stops[@]}"; do
    signal=${stop%%:*} want=${stop#*:}
    start_run "$@"
    if [ -z "$copy" ]; then
        echo "$signal: no scratch copy appeared in $temp"; cat "$work/err.txt"
        kill -KILL $runner 2> /dev/null; fail=1; continue
    fi
    # The tool itself, not Wine's loader or a shell in front of it.
    pid=$(pgrep -n -f -- "--settings $work/Dravenlox-settings.ini") || pid=$runner
    kill -s "$signal" "$pid"
    for _ in $(seq 1 100); do
        kill -0 $runner 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 $runner 2> /dev/null; then
        echo "$signal: the run goes on"; kill -KILL $runner; fail=1
    fi
    wait $runner
    status=$?
    folder=$(dirname "$copy")
    if [ -e "$folder" ]; then
        echo "$signal: $folder is left behind:"; ls -l "$folder"; rm -rf "$folder"; fail=1
    fi
    if [ "$status" != "$want" ]; then
        echo "$signal: ended with status $status, not $want"; fail=1
    fi
    if ! tail -n 1 "$work/out.txt" | grep -q "frames run, no expectations"; then
        echo "$signal: no closing line:"; tail -n 2 "$work/out.txt" "$work/err.txt"; fail=1
    fi
done
# Killed outright: the copy stays, until the next run starts.
start_run "$@"
pid=$(pgrep -n -f -- "--settings $work/Dravenlox-settings.ini") || pid=$runner
kill -KILL "$pid" $runner 2> /dev/null
wait $runner 2> /dev/null
# Wine's server lets a killed process go in its own time.
for _ in $(seq 1 50); do
    pgrep -f -- "--settings $work/Dravenlox-settings.ini" > /dev/null || break
    sleep 0.1
done
if [ -z "$copy" ] || [ ! -e "$(dirname "$copy")" ]; then
    echo "KILL: no copy to sweep (the test shows nothing)"; fail=1
else
    printf 'version\n' > "$work/short.session"
    "$@" run --module "$module" --settings "$work/Dravenlox-settings.ini" "$work/short.session" \
        > "$work/out.txt" 2> "$work/err.txt"
    if [ -e "$(dirname "$copy")" ]; then
        echo "KILL: the next run left $(dirname "$copy") behind"; rm -rf "$(dirname "$copy")"; fail=1
    fi
fi
exit $fail
