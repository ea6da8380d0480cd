#!/usr/bin/env bash
# Every include between folders points down the layers:
#   data, db, backup  <  ui  <  session, report  <  the screens (import among them)  <  app
# data and db share a floor, as do the screen folders (they call one
# another's shared instances); session and report stay apart. bench/ and
# tests/ sit beside the house and may include anything.
set -u
ROOT="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$ROOT" || exit 2

# One pass of awk over every include (a process per line took seconds).
grep -rnE '^#include "[a-z]+/' data db backup ui session report registries sales agenda finance reports import maintenance app \
     --include='*.h' --include='*.cpp' | awk '
function rank(d) {
  if (d == "data" || d == "db" || d == "backup") return 0
  if (d == "ui") return 1
  if (d == "session" || d == "report") return 2
  if (d == "registries" || d == "sales" || d == "agenda" || d == "finance" || d == "reports" || d == "import" || d == "maintenance") return 3
  if (d == "app") return 4
  return -1
}
{
  file = $0; sub(/:.*/, "", file)
  from = file; sub(/\/.*/, "", from)
  line = $0; sub(/^[^:]*:[0-9]+:/, "", line)
  to = line; sub(/^#include "/, "", to); sub(/\/.*/, "", to)
  if (from == to) next
  rf = rank(from); rt = rank(to)
  if (rt < 0) next
  if (rt < rf || (rt == rf && rf != 2)) next
  printf "include para cima: %s -> %s (%s)\n", file, to, line
  bad = 1
}
END { exit bad }'
