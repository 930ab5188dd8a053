#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# runfuzz.sh FUZZER SEEDS WORK SECONDS: runs the fuzzer for SECONDS from the committed seed corpus,
# keeping what it finds under WORK (the seeds folder is only read). Fails on any finding.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
