#!/usr/bin/python3
"""Makes a tree shaped like a real server set for the copy benchmark: about 14,000 files in
some 700 folders, mostly small GBK scripts (1-24 KB) and a few hundred map and data files of
several MB, with no ".dat" names. Usage: copy_tree.py ROOT [TOTAL_MB]. Deterministic."""
import os
import random
import sys

root = sys.argv[1]
total_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 2048
rng = random.Random(2026)

# One pool of GBK script text; each script is a slice of it.
words = ["[@main]", "#IF", "#ACT", "#SAY", "CHECKLEVEL 35", "GIVE 金条 1", "MAPMOVE 3 330 330",
         "SENDMSG 6 欢迎来到传奇世界", "<领取奖励/@reward>", "goto @next", "break", "#ELSEACT"]
lines = []
for _ in range(4000):
    lines.append(" ".join(rng.choice(words) for _ in range(rng.randint(2, 6))))
pool = ("\r\n".join(lines)).encode("gbk")

small_files = 13800
big_files = 200
folders = 700
small_bytes = 0
dirs = []
for i in range(folders):
    top = rng.choice(["Mir200/Envir/QuestDiary", "Mir200/Envir/Market_Def", "Mir200/Envir/MonItems",
                      "Mir200/Envir/MapQuest_def", "Mir200/Map", "Mud2/DB", "登录器/配置"])
    dirs.append(os.path.join(root, top, "组%03d" % (i // 10), "目录%04d" % i))
for d in dirs:
    os.makedirs(d, exist_ok=True)
for i in range(small_files):
    size = rng.randint(1024, 24 * 1024)
    start = rng.randint(0, len(pool) - size - 1)
    with open(os.path.join(rng.choice(dirs), "脚本%05d.txt" % i), "wb") as f:
        f.write(pool[start:start + size])
    small_bytes += size
big_total = max(0, total_mb * 1024 * 1024 - small_bytes)
block = rng.randbytes(1 << 20)
for i in range(big_files):
    size = big_total // big_files
    with open(os.path.join(rng.choice(dirs), "地图%03d.map" % i), "wb") as f:
        left = size
        while left > 0:
            n = min(left, len(block))
            f.write(block[:n])
            left -= n
print("files", small_files + big_files, "bytes", small_bytes + big_total)
