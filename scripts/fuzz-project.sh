#!/bin/sh
# The project-file fuzzer for the given number of seconds (default 60); see
# fuzz.sh.
exec sh "$(dirname "$0")/fuzz.sh" project "$@"
