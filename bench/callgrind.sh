# Sourced by the benchmark scripts: instruction counts under callgrind, which are the same from run to run.
# instructions BIN ARGS...  prints the instructions the whole run of BIN ARGS executed.
instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'; }
# per_unit SHORT LONG BIN ARGS... runs BIN ARGS SHORT and BIN ARGS LONG and prints the instructions of one
# unit (frame, step) beyond the shorter run, so that set-up and tear-down drop out.
per_unit() {
  local short="$1" long="$2" a b
  shift 2
  a=$(instructions "$@" "$short")
  b=$(instructions "$@" "$long")
  echo $(( (b - a) / (long - short) ))
}
# profile OUT BIN ARGS...  like instructions, keeping the profile in OUT for inclusive().
profile() {
  local out="$1"
  shift
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
# inclusive OUT FUNCTION  prints the instructions spent in FUNCTION and what it called ("Type::name(" or a
# plain symbol followed by a blank), summed over its entries in the profile OUT.
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v f=":$2" 'index($0, f) && index($0, " [") { gsub(",", "", $1); s += $1 } END { print s + 0 }'
}
