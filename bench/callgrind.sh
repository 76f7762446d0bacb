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
