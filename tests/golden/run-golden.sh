#!/usr/bin/env bash
# Runs one golden case: writes the demo hotel into a fresh data folder, adjusts it, runs planora
# commands there and compares one output with its golden file, byte for byte.
#
#   run-golden.sh --planora EXE --golden FILE --output NAME [--view raw|pdftext|pdfpages]
#                 [--tail LINES] [--status N] [--demo ARG]... [--sql DB STATEMENT]...
#                 [--text NAME CONTENT]... [--remove NAME]... [--env NAME=VALUE]...
#                 -- COMMAND [ARG]... [:: COMMAND [ARG]...]...
#
# NAME is a file of the data folder, or stdout / stderr of the last command, whose exit status
# must be N (0 unless told). DB is a database file of the data folder, CONTENT is written with
# printf %b (so "\r\n" ends a line). The views: the bytes, the PDF's text (pdftotext -layout),
# or its page count and page size (pdfinfo); --tail keeps only the last LINES lines of the view,
# for an output too large to keep whole. With PLANORA_GOLDEN_UPDATE=1 the output replaces the
# golden file instead.
set -uo pipefail

die() {
    echo "run-golden: $*" >&2
    exit 2
}

planora="" golden="" output="" view=raw tail="" status=0
demo_args=() setup=() envs=()
while [[ $# -gt 0 ]]; do
    case $1 in
    --planora) planora=$2; shift 2 ;;
    --golden) golden=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    --view) view=$2; shift 2 ;;
    --tail) tail=$2; shift 2 ;;
    --status) status=$2; shift 2 ;;
    --demo) demo_args+=("$2"); shift 2 ;;
    --sql) setup+=(sql "$2" "$3"); shift 3 ;;
    --text) setup+=(text "$2" "$3"); shift 3 ;;
    --remove) setup+=(remove "$2" ""); shift 2 ;;
    --env) envs+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) die "unknown option $1" ;;
    esac
done
[[ -x $planora && -n $golden && -n $output && $# -gt 0 ]] || die "usage: see the head of $0"

# The same run everywhere: a fixed clock, no station code, the same locale and time zone.
export PLANORA_NOW="08/12/2026 09:30"
unset PCLocal
export LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/planora-golden.XXXXXX") || die "no temporary folder"
trap 'rm -rf "$work"' EXIT
data=$work/data

"$planora" demo "$data" "${demo_args[@]}" >"$work/demo.out" 2>&1 ||
    { cat "$work/demo.out"; die "the demo hotel was not written"; }
for ((i = 0; i < ${#setup[@]}; i += 3)); do
    kind=${setup[i]} name=${setup[i + 1]} value=${setup[i + 2]}
    case $kind in
    sql) sqlite3 -bail "$data/$name" "$value" || die "$name: $value failed" ;;
    text) printf '%b' "$value" >"$data/$name" ;;
    remove) rm -f "$data/$name" ;;
    esac
done

# Each command runs in the data folder; all but the last must succeed.
run_command() {
    (cd "$data" && env "${envs[@]}" "$planora" "$@") >"$work/stdout" 2>"$work/stderr"
}
total=1
for word in "$@"; do
    [[ $word == :: ]] && total=$((total + 1))
done
command=()
ran=0
for word in "$@" ::; do
    if [[ $word != :: ]]; then
        command+=("$word")
        continue
    fi
    ran=$((ran + 1))
    run_command "${command[@]}"
    code=$?
    if [[ $ran -lt $total ]]; then
        [[ $code -eq 0 ]] || { cat "$work/stdout" "$work/stderr"; die "planora ${command[*]}: status $code"; }
    elif [[ $code -ne $status ]]; then
        cat "$work/stdout" "$work/stderr"
        echo "run-golden: planora ${command[*]}: status $code, expected $status" >&2
        exit 1
    fi
    command=()
done

case $output in
stdout | stderr) produced=$work/$output ;;
*) produced=$data/$output ;;
esac
[[ -f $produced ]] || { cat "$work/stdout" "$work/stderr"; echo "run-golden: no $output" >&2; exit 1; }
actual=$work/actual
case $view in
raw) cp "$produced" "$actual" ;;
pdftext) pdftotext -layout "$produced" "$actual" || die "pdftotext failed" ;;
pdfpages) pdfinfo "$produced" | grep -E '^(Pages|Page size):' >"$actual" || die "pdfinfo failed" ;;
*) die "unknown view $view" ;;
esac
if [[ -n $tail ]]; then
    tail -n "$tail" "$actual" >"$actual.tail" && mv "$actual.tail" "$actual" || die "tail failed"
fi

if [[ ${PLANORA_GOLDEN_UPDATE:-} == 1 ]]; then
    mkdir -p "$(dirname "$golden")"
    cp "$actual" "$golden"
    echo "run-golden: wrote $golden"
    exit 0
fi
[[ -f $golden ]] || die "no golden file $golden (PLANORA_GOLDEN_UPDATE=1 writes it)"
if ! cmp -s "$golden" "$actual"; then
    echo "run-golden: $output differs from $golden:"
    diff -a -u "$golden" "$actual" | head -n 200
    cmp "$golden" "$actual"
    exit 1
fi
