#!/usr/bin/env bash
# Checks that every quoted include of a source folder names its own folder or one of the
# folders below it in the layering, so no library reaches up and no two include each other.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders it may include from (besides itself).
declare -A below=(
    [base]=""
    [messages]="base"
    [files]="base messages"
    [db]="base messages files"
    [db/reader]="db base messages"
    [board]="db base messages files"
    [print]="board db base messages files"
    [preview]="board db base messages files"
    [postex]="base messages files"
    [tools/demo]="board db base messages files"
    [tools/mdb]="board db base messages files"
    [cli]="print preview board db base messages files tools/demo tools/mdb"
    [dialog]="board db base messages files"
    [print/qt]="print board db base messages files"
    [preview/window]="preview dialog board db base messages files"
    [print/menu]="print/qt print preview dialog board db base messages files"
    [cli/qt]="cli print/qt print preview board db base messages files"
    [desk]="print/menu preview/window dialog print preview board db base messages files"
    [app]="desk cli/qt cli print preview board db base messages files tools/demo tools/mdb"
)

status=0
while IFS= read -r file; do
    folder=$(dirname "$file")
    [[ -v below[$folder] ]] || continue
    while IFS= read -r included; do
        target=$(dirname "$included")
        [[ "$target" == "." || "$target" == "$folder" ]] && continue
        [[ " ${below[$folder]} " == *" $target "* ]] && continue
        echo "$file includes $included: $folder may not depend on $target" >&2
        status=1
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.cpp' '*.h')
[[ $status -eq 0 ]] && echo "layers: every include points down"
exit $status
