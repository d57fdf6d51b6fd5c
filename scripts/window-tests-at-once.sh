#!/usr/bin/env bash
# Runs each test that opens a window in the widget, editor and shell test programs of an
# existing build COUNT times at once (20 unless given), each copy on a display of its own,
# and reports every run that did not exit with status 0: a crash after the tests, when
# Google Test has already printed PASSED, counts too. The whole output of each failing run,
# with the logs of the programs it started, is kept in a folder it names. Meant to run under
# load:
#
#   scripts/test-under-load.sh scripts/window-tests-at-once.sh
#   scripts/test-under-load.sh scripts/window-tests-at-once.sh 20 'OrbTableList.*'
#
# A test opens a window when its source file uses the tests' window helpers or runs the
# program; the second argument narrows the choice to a Google Test filter.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count="${1:-20}"
filter="${2:-*}"
build="${GLOCKWAVE_BUILD_DIR:-$root/build}"
# What failing runs leave: FOLDER/TEST/COPY/output.log and the logs of the programs the
# test started (the tests write those where GLOCKWAVE_TEST_LOG_FOLDER says).
kept="$(mktemp -d "${TMPDIR:-/tmp}/glockwave-window-tests.XXXXXX")"
echo "the output of failing runs is kept in $kept"

# Each copy starts a virtual display of its own: copies sharing one would share the focus.
unset DISPLAY

suitesOpeningWindows()
{
    grep -lE 'DesktopWindow|EditorOnScreen|addToDesktop|isOnDesktop|ChildProgram|JackDummyServer|needs a display' "$@" 2> /dev/null \
        | xargs -r grep -ohE '^TEST(_F)? \(\w+' | sed 's/.*(//' | sort -u
}

runs=0
failed=0

check()
{
    local program="$1" folder="$2"
    [ -x "$program" ] || { echo "missing: $program" >&2; failed=$((failed + 1)); return; }

    local suites
    suites="$(suitesOpeningWindows "$root/tests/$folder"/*.cpp)"

    local suite="" line test
    while IFS= read -r line; do
        if [[ "$line" != " "* ]]; then
            suite="${line%.}"
            continue
        fi

        grep -qx "$suite" <<< "$suites" || continue
        test="$suite.${line#  }"
        test="${test%% *}"

        local pids=() i runFolder
        for ((i = 0; i < count; ++i)); do
            runFolder="$kept/$test/$i"
            mkdir -p "$runFolder"
            GLOCKWAVE_TEST_LOG_FOLDER="$runFolder" "$program" --gtest_filter="$test" > "$runFolder/output.log" 2>&1 &
            pids+=($!)
        done

        local bad=() status first=""
        for i in "${!pids[@]}"; do
            wait "${pids[$i]}"
            status=$?
            if [ "$status" -eq 0 ]; then
                rm -rf "${kept:?}/$test/$i"
                continue
            fi
            bad+=("$status")
            [ -n "$first" ] || first="$kept/$test/$i/output.log"
        done

        runs=$((runs + count))
        failed=$((failed + ${#bad[@]}))

        if [ ${#bad[@]} -gt 0 ]; then
            echo "$test: ${#bad[@]} of $count runs failed (exit status ${bad[*]}), kept in $kept/$test; the first one's output ends:"
            tail -n 15 "$first" | sed 's/^/    /'
        else
            echo "$test: $count of $count runs exited with status 0"
        fi
    done < <("$program" --gtest_list_tests --gtest_filter="$filter" 2> /dev/null)
}

check "$build/tests/widgets/glockwave_widget_tests" widgets
check "$build/tests/editor/glockwave_editor_tests" editor
check "$build/tests/shell/glockwave_shell_tests" shell
check "$build/tests/shell/glockwave_standalone_run_tests" shell

echo "$failed of $runs runs failed"

# Parameterised tests' names hold a "/": passing runs can leave folders with nothing in them.
find "$kept" -depth -type d -empty -delete

[ "$failed" -eq 0 ] || { echo "the output of the failing runs is in $kept"; exit 1; }
