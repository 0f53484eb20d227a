#!/bin/sh
# Runs `tarvel-cli convert INPUT -o OUT` where OUT is an old file on a small file system that
# is full, in a mount namespace of its own (run it under `unshare -rm`, which any user may).
# OUT is old.tmx or old.txt beside a copy of INPUT, or the copy itself (in.tmx).
# Prints "exit N", then "kept" or "changed" for OUT, then the files left; stderr is the CLI's.
# Exits 77 when no file system can be mounted here.
cli=$1 input=$2 out=$3
dir=$(mktemp -d) || exit 77
mount -t tmpfs -o size=512k tmpfs "$dir" 2>/dev/null || exit 77
cp "$input" "$dir/in.tmx"
[ -e "$dir/$out" ] || printf 'the old file\n' > "$dir/$out"
cp "$dir/$out" "$dir/before"
dd if=/dev/zero of="$dir/fill" bs=4096 2>/dev/null
"$cli" convert "$dir/in.tmx" -o "$dir/$out"
echo "exit $?"
if cmp -s "$dir/$out" "$dir/before"; then echo kept; else echo changed; fi
ls "$dir"
