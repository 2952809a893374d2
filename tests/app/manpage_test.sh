#!/usr/bin/env bash
# The manual page the program writes: mandoc finds nothing to warn of, and rendered at 80 columns no line
# is wider. Usage: manpage_test.sh STOREVANE
set -eu
page=$(mktemp --suffix=.1) # mandoc takes the section from the name
trap 'rm -f "$page"' EXIT
"$1" --man >"$page"
mandoc -Tlint -W warning "$page"
wide=$(mandoc -Tascii -O width=80 "$page" | col -bx | awk 'length > 80')
if [[ -n $wide ]]; then
    echo "lines wider than 80 columns:" >&2
    echo "$wide" >&2
    exit 1
fi
