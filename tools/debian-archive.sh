# Sourced by the scripts that fetch from Debian's archive: sets uri to the
# machine's own Debian source (not its security one), or says so and ends
# the script, whose name is $1.
uri=$( (grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}'
        grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}') |
      grep '/debian/*$' | head -1)
[ -n "$uri" ] || { echo "$1: no Debian archive in this machine's apt sources" >&2; exit 1; }
