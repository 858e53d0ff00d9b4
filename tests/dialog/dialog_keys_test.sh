#!/usr/bin/env bash
# The dialog driven from the keyboard, as a person would, with no window
# manager: dialog_keys_test.sh DEMO "KEYS..." "EXPECTED LINE" EXIT_CODE
source "$(dirname "$0")/xvfb_session.sh"
demo=$1 keys=$2 expected=$3 code=$4

start_xvfb
start_demo "$demo"
wid=$(find_dialog)
# No window manager hands out the focus: take it as a click would.
xdotool windowfocus --sync "$wid"
# shellcheck disable=SC2086 # one word per key
xdotool key --delay 60 $keys
finish_demo
expect_result "$expected" "$code"
echo "PASS: $keys"
