#!/bin/sh
# Runs a command in a mount namespace of its own (`unshare -rm`, which any user may) with two
# small file systems of its own: TARVEL_FULL_DISK names an empty one (512 KB) for the command
# to fill, TARVEL_READ_ONLY_DISK a read-only one holding the file old.tmx. Exits 77 when no
# such file system can be made here.
if [ -z "$TARVEL_IN_NAMESPACE" ]; then
    unshare -rm true 2>/dev/null || exit 77
    TARVEL_IN_NAMESPACE=1 exec unshare -rm sh "$0" "$@"
fi
full=$(mktemp -d) && readonly=$(mktemp -d) || exit 77
mount -t tmpfs -o size=512k tmpfs "$full" 2>/dev/null || exit 77
mount -t tmpfs -o size=512k tmpfs "$readonly" 2>/dev/null || exit 77
printf 'the old file\n' > "$readonly/old.tmx"
mount -o remount,ro "$readonly" 2>/dev/null || exit 77
TARVEL_FULL_DISK="$full" TARVEL_READ_ONLY_DISK="$readonly" "$@"
