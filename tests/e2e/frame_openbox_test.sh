#!/usr/bin/env bash
# The frame and the desktop attachment under Openbox.
exec bash "$(dirname "$0")/frame_checks.sh" "${1:-build}" openbox
