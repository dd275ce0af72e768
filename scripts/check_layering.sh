#!/bin/sh
# Lists every include of src/ that reaches a folder above the including file's own, in the order
# platform < state < annotation < camera < workspace < app; exits 1 when there is one.
# Usage: scripts/check_layering.sh [repository root]
cd "${1:-$(dirname "$0")/..}" || exit 2
grep -rnE '#include "(platform|state|annotation|camera|workspace|app)/' src | awk -F: '
BEGIN { rank["platform"] = 0; rank["state"] = 1; rank["annotation"] = 2; rank["camera"] = 3
        rank["workspace"] = 4; rank["app"] = 5 }
{
  split($1, path, "/"); from = path[2]
  if (!(from in rank)) next
  match($3, /"[a-z]+\//); to = substr($3, RSTART + 1, RLENGTH - 2)
  if (rank[to] > rank[from]) { print; bad = 1 }
}
END { exit bad }'
