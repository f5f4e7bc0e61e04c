#!/usr/bin/env bash
# pull_cloud.sh: brings the lab recordings collected by the operations server
# into this development tree, for the replay lab's cloud button.
#
# Runs in the development tree root (the replay lab starts it there). The
# source is the line "source=" of tools/pull_cloud.conf (kept out of version
# control): a host and folder reached over ssh ("lab@ops.example:/srv/ops/
# lab_uploads") or a local folder, holding <collector>/<day>/<file>.
#  1. rsync copies it into tools/ops_data/lab_uploads/<collector>/<day>/.
#  2. Every .csv.lzma there without a .csv beside it is unpacked with xz
#     (LZMA-alone files as the device writes them, or the xz container); the
#     replay lab lists ".csv" files only.
# Prints what it does. Exit codes: 0 when both steps succeeded, 1 when one
# failed, 2 when no source is configured.
set -u

conf=tools/pull_cloud.conf
dest=tools/ops_data/lab_uploads

source=""
if [[ -f $conf ]]; then
  while IFS= read -r line || [[ -n $line ]]; do
    line=${line%$'\r'}
    [[ $line == source=* ]] && source=${line#source=}
  done < "$conf"
fi
if [[ -z $source ]]; then
  echo "pull_cloud: no source configured; write a line source=<host:folder or local folder> into $PWD/$conf"
  exit 2
fi

# tools/ops_data may be a link (a build tree links the checkout's) whose
# target does not exist yet.
if ! mkdir -p -- "$(readlink -m -- "$dest")"; then
  echo "pull_cloud: cannot make $PWD/$dest"
  exit 1
fi

echo "pull_cloud: rsync $source -> $dest"
# -s keeps a remote folder name with blanks in one piece; links and other
# non-regular files are skipped.
if ! rsync -rt -s --itemize-changes -- "${source%/}/" "$dest/"; then
  echo "pull_cloud: rsync failed"
  exit 1
fi

unpacked=0
failed=0
while IFS= read -r -d '' packed; do
  csv=${packed%.lzma}
  [[ -e $csv ]] && continue
  # Into a temporary name first, so that a half-unpacked file is never listed.
  if xz -d --format=auto -c -- "$packed" > "$csv.part" && mv -f -- "$csv.part" "$csv"; then
    echo "pull_cloud: unpacked $csv"
    unpacked=$((unpacked + 1))
  else
    rm -f -- "$csv.part"
    echo "pull_cloud: cannot unpack $packed"
    failed=$((failed + 1))
  fi
done < <(find "$dest" -type f -name '*.csv.lzma' -print0)

echo "pull_cloud: $unpacked unpacked, $failed failed"
[[ $failed -eq 0 ]] || exit 1
exit 0
