#!/usr/bin/env bash
# Runs the tests of an existing build (or the command given instead) while a load generator
# keeps every core busy: stress-ng with four CPU workers per core and four workers that
# cycle 1 GB of memory each. The load stops when the command ends, fails or is interrupted.
#
#   scripts/test-under-load.sh                      # ctest in build/, as scripts/test.sh runs it
#   scripts/test-under-load.sh ctest --test-dir build -R Dialog
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

command -v stress-ng > /dev/null || "$root/scripts/install-packages.sh" --load

cores=$(nproc)

if [ $# -eq 0 ]; then
    set -- ctest --test-dir "$root/build" --output-on-failure --parallel "$cores"
fi

# In a process group of its own, so that stopping it reaches every worker, but in this
# session: the kernel shares a core fairly between sessions first (autogroup), and a load
# in a session of its own would take at most half of what the tests could use. The
# time-out is only a backstop for a run that is killed outright and cannot stop it.
set -m
stress-ng --cpu $((4 * cores)) --vm 4 --vm-bytes 1G --timeout 3h --quiet &
load=$!
set +m

stop_load()
{
    kill -TERM -- -"$load" 2> /dev/null || true
    wait "$load" 2> /dev/null || true
}

trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A moment for the workers to start, so the run begins on a loaded machine.
sleep 2
echo "load: stress-ng --cpu $((4 * cores)) --vm 4 --vm-bytes 1G" >&2
"$@"
