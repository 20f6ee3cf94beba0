#!/usr/bin/env bash
# Prints the Debian archive entries this machine's apt is configured with, one
# "URI SUITE" a line, for the suites of RELEASE (e.g. bookworm, bookworm-updates,
# bookworm-security) whose components include main. Reads the one-line format
# (/etc/apt/sources.list, sources.list.d/*.list) and the deb822 format
# (sources.list.d/*.sources), skipping deb-src entries and disabled stanzas.
# Usage: debian_sources.sh RELEASE [APT_ETC]   (APT_ETC defaults to /etc/apt)
set -euo pipefail
release=${1:?usage: debian_sources.sh RELEASE [APT_ETC]}
etc=${2:-/etc/apt}

one_line() {
  # deb [options] URI SUITE COMPONENT...
  sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$@" | awk '$1 == "deb" && NF >= 4 {
    main = 0
    for (i = 4; i <= NF; i++) if ($i == "main") main = 1
    if (main) print $2, $3
  }'
}

deb822() {
  awk '
    function flush(  nu, ns, i, j, u, s) {
      if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no" && comps ~ /(^| )main( |$)/) {
        nu = split(uris, u, " "); ns = split(suites, s, " ")
        for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]
      }
      types = uris = suites = comps = field = ""; enabled = "yes"
    }
    BEGIN { enabled = "yes" }
    FNR == 1 { flush() }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { value = $0; sub(/^[ \t]+/, "", value); append(field, value); next }
    {
      split($0, kv, ":"); field = tolower(kv[1]); value = substr($0, length(kv[1]) + 2)
      sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
      append(field, value)
    }
    function append(f, v) {
      if (f == "types") types = types " " v
      else if (f == "uris") uris = uris " " v
      else if (f == "suites") suites = suites " " v
      else if (f == "components") comps = comps " " v
      else if (f == "enabled") enabled = v
    }
    END { flush() }
  ' "$@"
}

lists=()
[ -f "$etc/sources.list" ] && lists+=("$etc/sources.list")
for f in "$etc"/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
sources=()
for f in "$etc"/sources.list.d/*.sources; do [ -f "$f" ] && sources+=("$f"); done
{
  if [ ${#lists[@]} -gt 0 ]; then one_line "${lists[@]}"; fi
  if [ ${#sources[@]} -gt 0 ]; then deb822 "${sources[@]}"; fi
} | awk -v r="$release" '$2 == r || $2 == r "-updates" || $2 == r "-security" || $2 == r "/updates"' |
  sed 's|/*\( [^ ]*\)$|\1|' | awk '!seen[$0]++'
