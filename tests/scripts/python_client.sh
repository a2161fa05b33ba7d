#!/usr/bin/env bash
# Runs one of the Python client tests (python_chess_client.py, openbench_worker.py)
# with python3, which they need before they can look for their own tools.
#
# Usage: python_client.sh SCRIPT [ARGUMENT]...
# Exit status: the script's; 77 when python3 is missing and CI is not set.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/scripts/match_tools.sh
. "$here/match_tools.sh"
missing=()
python=$(find_tool python3) || missing+=("python3 (package python3)")
require_tools "$(basename "${1:-python_client}" .py)" "${missing[@]}"
exec "$python" "$@"
