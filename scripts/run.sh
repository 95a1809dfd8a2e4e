#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. The window comes in a later version;
# until then this starts korvath-cli: with arguments, as given (e.g. `demux FILE -o FOLDER`);
# without, on a freshly made sample disc folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ $# -gt 0 ]; then
  exec build/cli/korvath-cli "$@"
fi
bash scripts/make-sample.sh build/sample >/dev/null
echo "Built. No window yet: korvath-cli on the sample build/sample/HVDVD_TS/FEATURE_1.EVO:"
mkdir -p build/sample/out
exec build/cli/korvath-cli demux build/sample/HVDVD_TS/FEATURE_1.EVO -o build/sample/out
