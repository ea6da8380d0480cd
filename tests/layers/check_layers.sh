#!/usr/bin/env bash
# Every include between folders points down the layers:
#   data, db, backup  <  ui  <  session, report  <  the screens  <  app
# data and db share a floor, as do the screen folders (they call one
# another's shared instances); session and report stay apart. bench/ and
# tests/ sit beside the house and may include anything.
set -u
ROOT="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$ROOT" || exit 2

rank() {
  case "$1" in
    data|db|backup) echo 0 ;;
    ui) echo 1 ;;
    session|report) echo 2 ;;
    registries|sales|finance|reports|maintenance) echo 3 ;;
    app) echo 4 ;;
    *) echo -1 ;;
  esac
}

bad=0
while IFS=: read -r file _ line; do
  from="${file%%/*}"
  to="$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")"
  [ "$from" = "$to" ] && continue
  rf=$(rank "$from"); rt=$(rank "$to")
  [ "$rt" -lt 0 ] && continue
  if [ "$rt" -lt "$rf" ] || { [ "$rt" -eq "$rf" ] && [ "$rf" -ne 2 ]; }; then
    continue
  fi
  echo "include para cima: $file -> $to ($line)"
  bad=1
done < <(grep -rnE '^#include "[a-z]+/' data db backup ui session report registries sales finance reports maintenance app \
           --include='*.h' --include='*.cpp')
exit $bad
