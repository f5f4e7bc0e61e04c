#!/usr/bin/env bash
# The app in test mode says at start that text-to-speech is there and still
# ends with exit code 0. Usage: voice_start.sh TRILLOWEN
set -uo pipefail
log=$("$1" test 2>&1)
code=$?
if ! grep -qF "[Voice] TTS 可用（語音清單等引擎連上再查）" <<<"$log"; then
    echo "no voice start line in the log:" >&2
    echo "$log" >&2
    exit 1
fi
if [[ $code -ne 0 ]]; then
    echo "test mode ended with exit code $code" >&2
    exit 1
fi
echo "voice start line logged, exit code 0"
