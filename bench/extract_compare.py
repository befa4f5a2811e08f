"""Driver of bench/extract_compare.sh: builds the archive, then times the three extractors."""
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import zipfile

cli, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
cores = os.cpu_count() or 1


def make_archive(path):
    """A server tree: ~6,000 scripts of 1-40 KB, 40 maps of 2-6 MB, a few database files."""
    rng = random.Random(2026)
    words = [w.encode("gbk") for w in "金币 屠龙 裁决 沙巴克 比奇 盟重 #IF #ACT #SAY #ELSEACT CHECKLEVEL GIVE TAKE MAPMOVE GOTO BREAK SENDMSG".split()]
    total = 0
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for i in range(6000):
            folder = ["Mir200/Envir/QuestDiary", "Mir200/Envir/Market_Def", "Mir200/Envir/MonItems",
                      "Mir200/Envir/Npc_Def"][i % 4]
            lines = []
            size = rng.randint(1000, 40000)
            n = 0
            while n < size:
                line = b" ".join(rng.choice(words) for _ in range(rng.randint(2, 8))) + b" %d\r\n" % rng.randint(0, 99999)
                lines.append(line)
                n += len(line)
            data = b"".join(lines)
            z.writestr(f"{folder}/script{i:05d}.txt", data)
            total += len(data)
        for i in range(40):
            w, h = rng.randint(150, 250), rng.randint(150, 250)
            cells = bytearray(52 + 12 * w * h)
            cells[0:4] = bytes([w & 255, w >> 8, h & 255, h >> 8])
            for at in range(52, len(cells), 12):
                cells[at] = rng.randint(0, 3)
                cells[at + 4] = rng.choice((0, 0, 0, 7))
            z.writestr(f"Mir200/Map/{i}.map", bytes(cells))
            total += len(cells)
        for i in range(4):
            data = rng.randbytes(2_000_000) + bytes(6_000_000)
            z.writestr(f"Mud2/DB/data{i}.DB", data)
            total += len(data)
    return total


def load():
    return "%.2f %.2f %.2f" % os.getloadavg()


archive = os.path.join(work, "server.zip")
total = make_archive(archive)
print(f"archive: {os.path.getsize(archive) / 1e6:.1f} MB packed, {total / 1e6:.1f} MB unpacked")
start_load = os.getloadavg()[0]
print(f"load average at start: {load()} ({cores} cores)")

tools = {
    "korvane": lambda t: [cli, "unpack", archive, t],
    "unzip": lambda t: ["unzip", "-o", "-q", archive, "-d", t],
    "python zipfile": lambda t: [sys.executable, "-m", "zipfile", "-e", archive, t],
}
times = {name: [] for name in tools}
order = list(tools)
for r in range(rounds):
    for name in (order if r % 2 == 0 else list(reversed(order))):
        target = os.path.join(work, "target")
        shutil.rmtree(target, ignore_errors=True)
        os.makedirs(target)
        subprocess.run(["sync"], check=False)
        t0 = time.perf_counter()
        subprocess.run(tools[name](target), check=True)
        times[name].append(time.perf_counter() - t0)

end_load = os.getloadavg()[0]
print(f"load average at end:   {load()}")
med = {name: statistics.median(v) for name, v in times.items()}
for name, v in times.items():
    print(f"{name:15s} median {med[name]:6.3f} s   rounds: " + " ".join(f"{x:.3f}" for x in v))
ratio_unzip = med["korvane"] / med["unzip"]
ratio_py = med["korvane"] / med["python zipfile"]
print(f"ratio to unzip:          {ratio_unzip:.2f} (goal <= 0.60) {'met' if ratio_unzip <= 0.6 else 'NOT met'}")
print(f"ratio to python zipfile: {ratio_py:.2f}")
if max(start_load, end_load) > cores:
    print("noisy: the load average was above the core count")
