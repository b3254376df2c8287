#!/bin/sh
# Rewrites every model under assets/Models and checks them.
#   tools/Models/make_all.sh [out dir]
# A fixed hash seed keeps the scripts' own iteration order fixed (the
# exporter still orders vertices its own way from run to run).
set -e
here=$(dirname "$0")
export PYTHONHASHSEED=0
for script in firefighter people ambulance props; do
    blender -b --factory-startup --python "$here/$script.py" -- "$@" 2>&1 | grep -E "^(wrote|warning|Traceback|[A-Za-z]+:)" || true
done
blender -b --factory-startup --python "$here/check.py" -- "$@" 2>&1 | grep -E "^(FAIL|all models|[0-9]+ failures|[A-Za-z]+: )"
