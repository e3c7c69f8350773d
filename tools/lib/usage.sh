# Sourced by the project's shell tools before any work, with the arguments
# to check: --help (or -h) prints the tool's opening comment on standard
# output and exits 0; an argument that looks like an option, which the tools
# do not take, is a usage error: one line on standard error, exit 2; so are
# more arguments than usage_most, when the tool sets it.
#
#   . "$(dirname "$0")/lib/usage.sh" "$@"
usage_name=$(basename "$0")
case "${1-}" in
    -h | --help)
        # The comment block after the #! line, without its "# ".
        sed -n '2,${/^#/!q;s/^# \{0,1\}//;p}' "$0"
        exit 0
        ;;
esac
for usage_argument in "$@"; do
    case $usage_argument in
        -*)
            echo "$usage_name: unknown option '$usage_argument'; $usage_name --help shows the usage" >&2
            exit 2
            ;;
    esac
done
unset usage_argument
if [ -n "${usage_most-}" ] && [ $# -gt "$usage_most" ]; then
    echo "$usage_name: $# arguments where it takes at most $usage_most; $usage_name --help shows the usage" >&2
    exit 2
fi
