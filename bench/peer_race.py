"""The peer race: the workbench against the editors people use instead, each started as a new
process on the same X display, measured the same way:

  mapped  from the start (just before fork) until a visible top-level window of the process is
          mapped: the X server's MapNotify for a window whose _NET_WM_PID is the process, which
          is what `xdotool search --onlyvisible --pid` matches. The event is read as it comes
          (xdotool's --sync polls twice a second, too coarse for a start-up); xdotool then
          confirms the window once the figures are taken.
  idle    from the start until the process last used processor time before a quiet spell of
          QUIET seconds that follows the mapping (the work a user waits for, or that competes
          with typing): the process's own time, all its threads, in clock ticks from /proc
          (a blinking caret's fraction of a millisecond does not count as work).
  peak    the process's peak resident size (VmHWM) at that moment.

Rounds are interleaved: every round runs every peer once per run (no file; the GBK script on the
command line), the order of the peers alternating from round to round; a first round warms the
caches and is not counted. Prints each peer's medians, the ratios against the best peer and the
goals, and the load average at the start and the end.

  peer_race.py --korvane BIN --script FILE --work DIR [--rounds 7] [--quiet 0.6] [--peers ...]
               [--runs both|no-file|file]
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import signal
import statistics
import subprocess
import sys
import time

# --- the X side: top-level windows as they are mapped ------------------------------------------

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
XA_CARDINAL = 6


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class MapWatcher:
    """Listens to the root window for top-level windows being mapped, and tells whose they are."""

    def __init__(self):
        self.x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.dpy = self.x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("peer_race: cannot open the X display")
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_void_p)]
        # A window gone before its owner is asked for must not end the harness.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._handler = handler_type(lambda d, e: 0)
        self.x.XSetErrorHandler(self._handler)
        self.pid_atom = self.x.XInternAtom(self.dpy, b"_NET_WM_PID", 0)
        self.x.XSelectInput(self.dpy, self.x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.dpy)
        self.fd = self.x.XConnectionNumber(self.dpy)

    def owner(self, window):
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.dpy, window, self.pid_atom, 0, 1, 0, XA_CARDINAL,
                                     ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                     ctypes.byref(after), ctypes.byref(data)) != 0:
            return None
        pid = None
        if data.value:
            if count.value == 1 and fmt.value == 32:
                pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            self.x.XFree(data)
        return pid

    def drain(self):
        """The windows mapped since the last call, oldest first, each with the moment it was read."""
        mapped = []
        event = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(event))
            if event.type == MAP_NOTIFY:
                mapped.append((ctypes.cast(ctypes.byref(event), ctypes.POINTER(XMapEvent))[0].window,
                               time.monotonic()))
        return mapped


# --- the process side ----------------------------------------------------------------------------

def cpu_ticks(pid):
    """Processor time the process has used, all its threads, dead ones included, in the clock
    ticks the kernel counts it in (10 ms). A caret blinking costs a fraction of a millisecond
    each time: counted in nanoseconds no editor with a blinking caret would ever be quiet."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def vm_hwm_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def stop(proc):
    if proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(3)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    else:
        # Whatever it left in its group.
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def measure(watcher, argv, env, cwd, quiet, limit):
    watcher.drain()
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        mapped = None
        pending = []  # mapped windows whose owner was not set yet
        while mapped is None:
            if proc.poll() is not None:
                raise RuntimeError(f"{argv[0]} ended (status {proc.returncode}) before a window showed")
            if time.monotonic() - start > limit:
                raise RuntimeError(f"{argv[0]}: no window within {limit} s")
            select.select([watcher.fd], [], [], 0.005)
            pending += watcher.drain()
            for window, at in pending:
                if watcher.owner(window) == proc.pid:
                    mapped = at
                    break
        # Quiet: no processor time for `quiet` seconds after the mapping.
        last = cpu_ticks(proc.pid)
        last_change = time.monotonic()
        idle = None
        while idle is None:
            time.sleep(0.01)
            now = time.monotonic()
            used = cpu_ticks(proc.pid)
            if used != last:
                last, last_change = used, now
            elif now - last_change >= quiet:
                idle = last_change
                peak = vm_hwm_mb(proc.pid)
            if now - start > limit:
                raise RuntimeError(f"{argv[0]}: still busy after {limit} s")
        confirmed = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                   capture_output=True, text=True).stdout.split()
        if not confirmed:
            raise RuntimeError(f"{argv[0]}: xdotool finds no visible window of the process")
        return (mapped - start) * 1e3, (idle - start) * 1e3, peak
    finally:
        stop(proc)


# --- the peers -----------------------------------------------------------------------------------

def peers(args):
    """name -> (argv without a file, argv with the script, version, how it reads GBK)."""
    work = args.work
    geany_conf = os.path.join(work, "geany-config")
    os.makedirs(geany_conf, exist_ok=True)
    with open(os.path.join(geany_conf, "geany.conf"), "w") as f:
        f.write("[geany]\npref_editor_default_open_encoding=GBK\npref_main_load_session=false\n"
                "pref_main_save_winpos=false\n")

    def version(package):
        return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                              capture_output=True, text=True).stdout or "?"

    try:
        # In the work folder: an older build starts its window instead, and makes its data there.
        korvane_version = subprocess.run([args.korvane, "--version"], cwd=work, capture_output=True, text=True,
                                         timeout=10).stdout.strip()
    except subprocess.TimeoutExpired:  # a build from before --version starts its window instead
        korvane_version = "korvane (a build without --version)"
    korvane_cmd = [args.korvane]
    try:
        if "--new-window" in subprocess.run([args.korvane, "--help"], cwd=work, capture_output=True,
                                            text=True, timeout=10).stdout:
            korvane_cmd.append("--new-window")
    except subprocess.TimeoutExpired:  # an older build: one window a start anyway
        pass
    table = {
        # A window of its own each round, as the peers are started (geany -i, kate -n).
        "korvane": (korvane_cmd, korvane_cmd + [args.script], korvane_version,
                    "GBK always (the workbench's files are GBK)"),
        "geany": (["geany", "-i", "-c", geany_conf], ["geany", "-i", "-c", geany_conf, args.script],
                  "geany " + version("geany"),
                  "private config folder: pref_editor_default_open_encoding=GBK"),
        "featherpad": (["featherpad", "-s"], ["featherpad", "-s", args.script],
                       "featherpad " + version("featherpad"),
                       "no setting for it: its own detection (standalone, -s)"),
        "kate": (["kate", "-n"], ["kate", "-n", "-e", "GBK", args.script], "kate " + version("kate"),
                 "kate -e GBK (new process, -n)"),
    }
    return {name: table[name] for name in args.peers}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvane", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True, help="run folder and private settings of every peer")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--quiet", type=float, default=0.6)
    parser.add_argument("--limit", type=float, default=90.0)
    parser.add_argument("--peers", nargs="+", default=["korvane", "geany", "featherpad", "kate"])
    parser.add_argument("--runs", choices=["both", "no-file", "file"], default="both",
                        help="no-file alone for a workbench build that opens no file it is given")
    args = parser.parse_args()

    table = peers(args)
    env = dict(os.environ)
    # Every peer with settings, data and caches of its own under the work folder, the same for all.
    home = os.path.join(args.work, "home")
    for sub in ("config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.chmod(os.path.join(home, "runtime"), 0o700)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    env.pop("QT_QPA_PLATFORM", None)
    run_dir = os.path.join(args.work, "run")
    os.makedirs(run_dir, exist_ok=True)

    watcher = MapWatcher()
    runs = {"no file": 1, "20 MB GBK script": 2}
    if args.runs == "no-file":
        del runs["20 MB GBK script"]
    elif args.runs == "file":
        del runs["no file"]
    figures = {(run, name): [] for run in runs for name in table}
    load_start = os.getloadavg()
    print(f"load at the start: {load_start[0]:.2f} (cores: {os.cpu_count()})")
    for name, (_, _, version, gbk) in table.items():
        print(f"  {name}: {version}; reads GBK: {gbk}")
    names = list(table)
    for round_no in range(args.rounds + 1):
        order = names if round_no % 2 == 0 else names[::-1]
        for run, which in runs.items():
            for name in order:
                argv = table[name][which - 1]
                # Ended by SIGTERM, the workbench keeps its session: the next start would open
                # the 20 MB script again. Every start here is a start without a session.
                session = os.path.join(run_dir, "Korvane传奇编辑器", "session.ini")
                if os.path.exists(session):
                    os.remove(session)
                result = measure(watcher, argv, env, run_dir, args.quiet, args.limit)
                if round_no > 0:
                    figures[(run, name)].append(result)
                label = "warm-up" if round_no == 0 else f"round {round_no}"
                print(f"  {label:8} {run:17} {name:11} mapped {result[0]:8.1f} ms  idle {result[1]:8.1f} ms"
                      f"  peak {result[2]:7.1f} MB", flush=True)
    load_end = os.getloadavg()

    goals = {"no file": (0.6, 0.6, 0.7), "20 MB GBK script": (None, 0.8, 0.7)}
    for run in runs:
        print(f"\n{run}: medians of {args.rounds} rounds")
        print(f"  {'':11} {'mapped ms':>10} {'idle ms':>10} {'peak MB':>9}")
        medians = {}
        for name in names:
            rows = figures[(run, name)]
            medians[name] = [statistics.median(r[i] for r in rows) for i in range(3)]
            m = medians[name]
            print(f"  {name:11} {m[0]:10.1f} {m[1]:10.1f} {m[2]:9.1f}")
        if "korvane" not in medians or len(medians) < 2:
            continue
        for i, label in enumerate(("mapped", "idle", "peak")):
            best_name = min((n for n in names if n != "korvane"), key=lambda n: medians[n][i])
            ratio = medians["korvane"][i] / medians[best_name][i]
            goal = goals[run][i]
            verdict = "-" if goal is None else ("met" if ratio <= goal else "MISSED")
            goal_text = "no goal" if goal is None else f"goal <= {goal}"
            print(f"  {label}: korvane / best peer ({best_name}) = {ratio:.2f} ({goal_text}: {verdict})")
    noisy = " (noisy: the load was above the number of cores)" if max(load_start[0], load_end[0]) > os.cpu_count() else ""
    print(f"\nload: {load_start[0]:.2f} at the start, {load_end[0]:.2f} at the end{noisy}")


if __name__ == "__main__":
    main()
