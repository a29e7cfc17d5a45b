# Reads `ctest -N -V` (which program runs each test) and then a ctest run's log, and prints a line
# per test program, the failed tests with their output, and one closing line.
# Usage: awk -f test_summary.awk listing.txt run.log
FNR == NR {
  if (match($0, /^[0-9]+: Test command: /)) {
    id = substr($0, 1, index($0, ":") - 1)
    cmd = substr($0, RLENGTH + 1)
    sub(/ .*/, "", cmd)
    n = split(cmd, parts, "/")
    program[id] = parts[n]
    if (!(parts[n] in seen)) { seen[parts[n]] = 1; order[++programs] = parts[n] }
  }
  next
}
/Test +#[0-9]+: / {
  current = ""
  s = $0
  sub(/.*Test +#/, "", s)
  id = substr(s, 1, index(s, ":") - 1)
  p = (id in program) ? program[id] : "other"
  if (!(p in seen)) { seen[p] = 1; order[++programs] = p }
  if ($0 ~ / Passed /) { passed[p]++; total_passed++ }
  else if ($0 ~ /\*\*\*Skipped /) { skipped[p]++; total_skipped++ }
  else {
    failed[p]++; total_failed++
    name = s
    sub(/^[0-9]+: /, "", name)
    sub(/ \.\.\.*.*$/, "", name)
    failures[++nfail] = p ": " name
    current = nfail
  }
  next
}
/^(The following tests|[0-9]+% tests passed|Total Test time|Errors while running)/ { current = "" }
/^ +Start +[0-9]+: / { next }
current != "" && lines[current] < 200 { output[current] = output[current] "    " $0 "\n"; lines[current]++ }
END {
  for (i = 1; i <= programs; i++) {
    p = order[i]
    if (passed[p] + failed[p] + skipped[p] == 0) continue
    line = sprintf("%-22s %4d passed", p, passed[p])
    if (failed[p]) line = line sprintf(", %d failed", failed[p])
    if (skipped[p]) line = line sprintf(", %d skipped", skipped[p])
    print line
  }
  for (i = 1; i <= nfail; i++) { print "FAILED " failures[i]; printf "%s", output[i] }
  printf "tests: %d passed, %d failed", total_passed, total_failed
  if (total_skipped) printf ", %d skipped", total_skipped
  printf "\n"
}
