#!/usr/bin/env python3
# lsdvd's Python-literal report (lsdvd -x -Oy DISC) as JSON on stdout: the oracle of the DVD tests.
import ast
import json
import subprocess
import sys

report = subprocess.run(["lsdvd", "-x", "-Oy", sys.argv[1]], capture_output=True, text=True, check=True).stdout
print(json.dumps(ast.literal_eval(report[report.index("{"):])))
