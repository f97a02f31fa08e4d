#!/bin/sh
# Back up the given directories, then report.
set -eu

dest=${BACKUP_DIR:-/var/backups}
stamp=$(date +%Y%m%d)   # one archive a day

for dir in "$@"; do
    name=$(basename "$dir")
    tar -czf "$dest/$name-$stamp.tgz" "$dir" || echo 'failed: # not a comment' >&2
done

cat <<EOF
Backed up to $dest on $stamp.
cat <<INNER
This INNER is text of the outer document.
INNER
EOF

paste /dev/fd/3 - <<LEFT 3<<'RIGHT' | sort
left one
LEFT
right $one
RIGHT
echo "done: \"$#\" dirs" # count
