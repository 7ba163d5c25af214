# Sourced by the build scripts: the number of parallel jobs, from JOBS=N
# (default: every processor), refused when it is not a positive whole number.
jobs=${JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0) echo "JOBS must be a positive whole number, not \"$jobs\"" >&2; exit 2 ;;
esac
