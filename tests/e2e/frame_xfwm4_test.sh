#!/usr/bin/env bash
# The frame and the desktop attachment under Xfwm4.
exec bash "$(dirname "$0")/frame_checks.sh" "${1:-build}" xfwm4
