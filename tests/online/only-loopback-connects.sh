#!/bin/sh
# Runs a program under strace and fails when it, or any process it starts, connects anywhere
# but to 127.0.0.1 or a local socket, or when it connects nowhere at all (strace saw nothing).
set -eu
log=$(mktemp)
trap 'rm -f "$log"' EXIT

strace -f -qq -e trace=connect -o "$log" "$@"

connects=$(grep -c 'connect(' "$log" || true)
others=$(grep 'connect(' "$log" | grep -v 'sa_family=AF_UNIX' | grep -v 'sin_addr=inet_addr("127.0.0.1")' || true)

if [ "$connects" -eq 0 ]; then
    echo "strace saw no connect at all" >&2
    exit 1
fi

if [ -n "$others" ]; then
    echo "connects beyond the loopback interface:" >&2
    echo "$others" >&2
    exit 1
fi

echo "$connects connects, all to 127.0.0.1 or local sockets"
