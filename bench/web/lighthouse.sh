#!/usr/bin/env bash
# Lighthouse's accessibility audit of the web app's start page (the first screen a returning player
# sees) in Debian's Chromium. Lighthouse is large and no test needs it: it lives in its own package
# (bench/web/lighthouse), installed here on first use.
# Usage: bench/web/lighthouse.sh   (prints the score and every failed audit; the report goes to
#   build/lighthouse/start.json)
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/deps.sh web
if [ ! -x bench/web/lighthouse/node_modules/.bin/lighthouse ]; then
    (cd bench/web/lighthouse && npm ci --no-audit --no-fund --loglevel=error)
fi
scripts/build-web.sh
# shellcheck source=scripts/serve-web.sh
source scripts/serve-web.sh
mkdir -p build/lighthouse
QB_WEB_URL=$url node bench/web/lighthouse.mjs build/lighthouse/start.json
