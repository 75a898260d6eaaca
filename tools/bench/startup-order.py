# gdb script: runs the program with a one-shot breakpoint on every function
# of its own text, and appends each function it enters, the first time it
# enters it, to $ORDER_OUT, until the program ends or gdb is stopped. Used
# by tools/bench/startup-order.sh.
import os
import subprocess

import gdb

program = os.environ["ORDER_PROGRAM"]
out = os.environ["ORDER_OUT"]

functions = {}
nm = subprocess.run(["nm", "--defined-only", program], capture_output=True,
                    text=True, check=True).stdout
for line in nm.splitlines():
    fields = line.split()
    if len(fields) == 3 and fields[1] in "tTwW":
        functions.setdefault(int(fields[0], 16), fields[2])

gdb.execute("set pagination off")
gdb.execute("set confirm off")
gdb.execute("set startup-with-shell off")
gdb.execute("starti")
# gdb starts position-independent programs at a fixed base.
base = None
for line in gdb.execute("info proc mappings", to_string=True).splitlines():
    if line.strip().endswith(os.path.realpath(program)):
        base = int(line.split()[0], 16)
        break
if base is None:
    raise gdb.GdbError("no mapping of " + program)

pending = {}
for offset, name in functions.items():
    bp = gdb.Breakpoint("*0x%x" % (base + offset), internal=True)
    bp.silent = True
    pending[base + offset] = (bp, name)

with open(out, "w") as f:
    while gdb.selected_inferior().pid:
        try:
            gdb.execute("continue", to_string=True)
            pc = int(gdb.selected_frame().pc())
        except gdb.error:
            break
        hit = pending.pop(pc, None)
        if hit is None and "SIGINT" in gdb.execute("info program", to_string=True):
            break
        if hit is not None:
            f.write(hit[1] + "\n")
            f.flush()
            hit[0].delete()
