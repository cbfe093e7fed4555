#!/bin/sh
# The sample every change to the solver is held to, deal for deal: 20,000
# usual deals of "Черепаха", 2,000 of each other 144-tile layout, 3,000 of
# this game's deals (as dealt and shuffled) on nine layouts, and each search
# alone on 2,000 usual deals. One file per part in OUT; compare two runs with
# diff -r.
#   tools/solver/outcomes-sample.sh BUILD_DIR OUT [THREADS] [SCALE]
# SCALE (default 1) divides every count, for a quicker look.
set -eu
build=$1 out=$2 threads=${3:-1} scale=${4:-1}
run="$build/tools/solver/plitar_outcomes"
mkdir -p "$out"
part() { # layout kind count seed
    "$run" "$1" "$2" 0 $(($3 / scale)) "$4" "$threads" > "$out/$1-$2.txt"
}
part 1 usual 20000 1
for n in 2 3 4 5 6; do part "$n" usual 2000 1; done
for n in 1 2 7 14 20 26 33 40 46; do part "$n" dealt 3000 7; done
part 1 moves 2000 3
part 1 partners 2000 3
