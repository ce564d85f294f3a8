#!/bin/sh
# Checks what a script can check of README.md against the tree: every folder
# of the layout table, every file, folder, link and script it names exists,
# and every program it names that the given build holds answers --help.
# Nothing is started that could open a window or send anything.
#   tools/check-readme.sh [SOURCE_DIR [BUILD_DIR]]
SRC=${1:-$(dirname "$0")/..}
BUILD=${2:-}
README="$SRC/README.md"
failures=0

fail() {
    echo "README.md: $*" >&2
    failures=$((failures + 1))
}

[ -f "$README" ] || { echo "no README.md in $SRC" >&2; exit 1; }

# The layout table: its first column names folders of the tree.
rows=$(grep -E '^\| `[^`]+` \|' "$README" | sed -E 's/^\| `([^`]+)`.*/\1/')
[ -n "$rows" ] || fail "no layout table"
for path in $rows; do
    [ -e "$SRC/$path" ] || fail "the layout table names $path, which does not exist"
done

# Paths in backquotes and link targets that start at a top folder of the
# tree (patterns aside); a path that .gitignore keeps out is made by a script.
tops='src|tests|tools|bench|examples|docs|cmake|\.ci'
paths=$( { grep -oE '`[^` ]+`' "$README" | tr -d '`'; grep -oE '\]\([^)]+\)' "$README" | sed -E 's/^\]\((.*)\)$/\1/'; } \
         | grep -E "^($tops)(/|$)" | grep -vE '[*<>]' | sed -E 's/[.,;:]$//' | sort -u)
for path in $paths; do
    [ -e "$SRC/$path" ] && continue
    grep -qxF "/${path%/}/" "$SRC/.gitignore" 2>/dev/null && continue
    fail "names $path, which does not exist"
done

# Scripts in the commands (indented lines): they exist and parse.
scripts=$(grep -E '^    ' "$README" | grep -oE '(\./)?(tools|bench|\.ci)/[A-Za-z0-9_./-]+' | sed 's|^\./||' | sort -u)
for script in $scripts; do
    if [ ! -f "$SRC/$script" ]; then
        fail "a command runs $script, which does not exist"
    elif ! sh -n "$SRC/$script"; then
        fail "$script does not parse"
    fi
done

# Programs named in backquotes (alone or at the end of a path) that this
# build holds: each answers --help and ends. The application itself opens
# windows and sends lighting data, so it is never started here.
application=lumaweave4
if [ -n "$BUILD" ] && [ -d "$BUILD" ]; then
    names=$( { grep -oE '`[^` ]+`' "$README" | tr -d '`'; grep -E '^    ' "$README" | tr -s " '" '\n\n'; } \
             | sed -E 's|.*/||' | grep -E '^[A-Za-z0-9_]+$' | sort -u)
    for name in $names; do
        [ "$name" = "$application" ] && continue
        program=$(find "$BUILD" -type f -name "$name" -perm -u+x 2>/dev/null | head -n 1)
        [ -n "$program" ] || continue
        if ! output=$(QT_QPA_PLATFORM=offscreen timeout 60 "$program" --help 2>&1) \
           || ! echo "$output" | grep -q "Usage:"; then
            fail "$name --help did not show its usage: $output"
        else
            echo "$name --help: ok"
        fi
    done
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures claim(s) of README.md do not hold" >&2
    exit 1
fi
echo "README.md: every path, script and program it names is there"
exit 0
