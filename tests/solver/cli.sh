#!/usr/bin/env bash
# plitar_solve from outside: --help and --version, a bad argument, and a run
# split into ranges on one and two threads whose merged totals are the whole
# run's; a gap between the parts is refused.
#   tests/solver/cli.sh PLITAR_SOLVE
set -euo pipefail
solve=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
counts() { sed -E 's/ seconds .*//' "$@"; }  # the totals without the times

"$solve" --help | grep -q -- '--first' || fail "--help does not tell of --first"
"$solve" --version | grep -Eq '^plitar_solve [0-9]+\.[0-9]+' || fail "--version"
set +e
"$solve" --layout 1 --deals 0 2> "$dir/err"; rc=$?
set -e
[ "$rc" = 2 ] && grep -q usage "$dir/err" || fail "a bad count answers $rc"

run() { "$solve" --layout 1 --standard --nodes 1000000 --limit 0 "$@"; }
run --deals 24 > "$dir/whole"
run --first 0 --deals 7 > "$dir/a"
run --first 7 --deals 1 > "$dir/b"
run --first 8 --deals 16 --threads 2 > "$dir/c"
"$solve" --merge "$dir/c" "$dir/a" "$dir/b" > "$dir/merged"
[ "$(counts "$dir/merged")" = "$(counts "$dir/whole")" ] ||
    fail "merged: $(cat "$dir/merged") whole: $(cat "$dir/whole")"
# Merged totals merge again, from standard input.
cat "$dir/merged" | "$solve" --merge > "$dir/again"
[ "$(counts "$dir/again")" = "$(counts "$dir/whole")" ] || fail "merged twice: $(cat "$dir/again")"
if "$solve" --merge "$dir/a" "$dir/c" 2> "$dir/err"; then fail "a gap was merged"; fi
grep -q "7..7 are missing" "$dir/err" || fail "the gap is not named: $(cat "$dir/err")"
echo "1 passed, 0 failed"
