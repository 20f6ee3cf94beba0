#!/usr/bin/env bash
# The clean-install check takes its Debian mirror and suites from the machine's
# apt sources: a table of source files (one-line and deb822, with options,
# comments, deb-src, disabled stanzas, other components and other archives)
# and the "URI SUITE" lines each must give.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# check NAME EXPECTED (FILE CONTENT)...   FILE is relative to the apt folder.
check() {
  local name=$1 want=$2 etc="$work/$1" got
  shift 2
  mkdir -p "$etc/sources.list.d"
  while [ $# -gt 0 ]; do printf '%s' "$2" >"$etc/$1"; shift 2; done
  got=$("$here/debian_sources.sh" bookworm "$etc" | tr '\n' ';')
  [ "$got" = "$want" ] || fail "$name: got '$got', expected '$want'"
}

check one-line 'http://m.example/debian bookworm;http://s.example/debian-security bookworm-security;' \
  sources.list '# a comment
deb [arch=amd64 signed-by=/k.gpg] http://m.example/debian/ bookworm main contrib
deb-src http://m.example/debian bookworm main
deb http://c.example/debian bookworm contrib
deb http://m.example/debian bookworm-backports main
deb http://s.example/debian-security bookworm-security main # trailing
'
check deb822 'http://a.example/debian bookworm;http://a.example/debian bookworm-updates;http://b.example/debian bookworm;http://b.example/debian bookworm-updates;http://s.example/debian-security bookworm-security;' \
  sources.list.d/debian.sources 'Types: deb deb-src
URIs: http://a.example/debian
 http://b.example/debian
Suites: bookworm
 bookworm-updates
Components: contrib main

Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no

# security
Types: deb
URIs: http://s.example/debian-security
Suites: bookworm-security
Components: main
'
check other-archives-and-releases '' \
  sources.list.d/cloud.list 'deb https://packages.cloud.google.com/apt cloud-sdk-bookworm main
' sources.list.d/node.sources 'Types: deb
URIs: https://deb.nodesource.com/node_20.x
Suites: nodistro
Components: main
' sources.list 'deb http://m.example/debian trixie main
'
check both-formats 'http://m.example/debian bookworm;' \
  sources.list 'deb http://m.example/debian bookworm main
' sources.list.d/same.sources 'Types: deb
URIs: http://m.example/debian
Suites: bookworm
Components: main
'
check none '' 
echo PASS
