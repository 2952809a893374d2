#!/usr/bin/env bash
# The bash completion, driven as bash drives it, over a registry with the markets Toys and "My Shop" and
# Bob's basket in Toys, from a folder that holds a file and a folder to tell file names apart.
# Usage: bash_completion_test.sh COMPLETION STOREVANE
set -u
source "$1"
storevane=$2
export WinDir QT_QPA_PLATFORM=offscreen KIV_ADMIN_PASSWORD=
WinDir=$(mktemp -d)
trap 'rm -rf "$WinDir"' EXIT
"$storevane" admin newmarket:Toys: >/dev/null && "$storevane" admin "newmarket:My Shop:" >/dev/null \
    && "$storevane" call newbasket Bob Toys >/dev/null || { echo "the shop could not be made" >&2; exit 1; }
cd "$WinDir" && mkdir shopdir && touch afile
compopt() { :; } # only readline's own completion has options to set

failures=0
# complete LINE [WORD…]: completes LINE with the cursor at its end, as bash does, into COMPREPLY. The
# words are those bash splits LINE into ("=" and ":" apart); by default LINE split at blanks.
complete_line() {
    local line=$1
    shift
    if (($# > 0)); then
        COMP_WORDS=("$@")
    else
        read -r -a COMP_WORDS <<<"$line"
        [[ $line == *' ' ]] && COMP_WORDS+=("")
    fi
    COMP_WORDS[0]=$storevane
    COMP_LINE=$storevane${line#storevane}
    COMP_POINT=${#COMP_LINE}
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _storevane
}
# expect WANTED LINE [WORD…]: completing LINE gives the words WANTED.
expect() {
    local wanted=$1
    shift
    complete_line "$@"
    if [[ "${COMPREPLY[*]}" != "$wanted" ]]; then
        echo "completing '$1' gave '${COMPREPLY[*]}', not '$wanted'" >&2
        failures=$((failures + 1))
    fi
}

expect "order orders order-state" "storevane ord"
expect "--setting --help --version" "storevane -"
expect "--format --reveal-card --removed --archived --help" "storevane order -"
expect "--reveal-card" "storevane order --rev"
expect "--state --since --search" "storevane orders --s"
expect "json" "storevane markets --format j"
expect "json" "storevane markets --format=j" storevane markets --format = j
expect "csv" "storevane orders --format c"
expect "placed paid" "storevane orders --state p"
# The order book's commands: a market, its orders, a state.
expect "invoice" "storevane inv"
expect "shipped" "storevane order-state Toys Bob sh"
expect "Bob" "storevane archive Toys B"
# The settings' keys, and no command among them.
expect "backupFolder= backupGenerations=" "storevane --setting back"
expect "server/pageThreads=" "storevane --setting server/pa"
complete_line "storevane --setting "
all="${COMPREPLY[*]}"
if [[ $all != codePage=*scramblerKey=*asp/sessionTimeout=* || $all == *markets* ]]; then
    echo "--setting offered '$all'" >&2
    failures=$((failures + 1))
fi
# Market names quoted where they hold a blank; inside an opened quote as they are.
expect 'Toys My\ Shop' "storevane catalogue "
expect 'My\ Shop' "storevane catalogue My"
expect 'My Shop' "storevane catalogue \"My" storevane catalogue '"My'
expect "Toys" "storevane generate --market T"
expect "Bob" "storevane order Toys "
expect "--format --reveal-card --removed --archived --help" "storevane order Toys Bob "
# No file names where none is asked for.
expect "add remove" "storevane page "
expect "--market --folder --file --return --format --help" "storevane page add "
expect "total" "storevane call tot"
expect 'Toys My\ Shop' "storevane call total Bob "
expect "" "storevane call total "
expect "newmarket:" "storevane admin newm"
expect "" "storevane order Toys Bob --format json a"
# File and folder names where they are.
expect "shopdir" "storevane generate --folder s"
expect "afile" "storevane asp a"
expect "markets" "storevane help mar"
exit $((failures > 0))
