#!/usr/bin/python3
"""Writes a tree shaped like ten server versions for the find-across-files benchmark:
per version about 1,400 files, 600 of them GBK scripts (.txt) of a few KB to a few hundred KB,
INI files, and big map and data files that fill the version to about 200 MB. The big files are
never read by any of the compared tools (they search *.txt only), so they are written sparse:
the tree has the real size and shape without filling the disk.

Usage: findfiles_tree.py ROOT [VERSIONS]   (VERSIONS defaults to 10)
The literal "屠龙宝刀" is planted in about 1 script in 200, "[@main]" in almost every script,
and "无此文字" in none."""
import os
import random
import sys

root = sys.argv[1]
versions = int(sys.argv[2]) if len(sys.argv) > 2 else 10
rng = random.Random(1234)

words = ["金币", "经验", "怪物", "刷新", "地图", "比奇省", "盟重省", "沙巴克", "行会", "装备",
         "祖玛", "赤月", "魔龙", "武器", "衣服", "首饰", "元宝", "声望", "等级", "转生",
         "欢迎来到本服", "请选择你要做的事情", "你的背包已满", "传送", "回城", "任务完成"]
commands = ["#IF", "#ACT", "#SAY", "#ELSEACT", "CHECKLEVEL", "GIVE", "TAKE", "MAPMOVE",
            "GOTO", "SENDMSG", "CHECKITEM", "MOV", "INC", "DEC", "BREAK", "CLOSE"]
lines_pool = []
for _ in range(4000):
    kind = rng.random()
    if kind < 0.35:
        line = "%s %s %d" % (rng.choice(commands), rng.choice(words), rng.randint(1, 99999))
    elif kind < 0.7:
        line = "<%s/@%s> %s" % (rng.choice(words), "goto%d" % rng.randint(1, 500), rng.choice(words))
    else:
        line = ";" + "".join(rng.choice(words) for _ in range(rng.randint(2, 8)))
    lines_pool.append(line.encode("gbk"))


def script(planted):
    target = int(min(400_000, rng.lognormvariate(8.6, 1.0)))  # median ~5 KB, mean ~9 KB
    parts = []
    size = 0
    if rng.random() < 0.97:
        parts.append("[@main]".encode("gbk"))
    while size < target:
        line = rng.choice(lines_pool)
        parts.append(line)
        size += len(line) + 2
    if planted:
        parts.insert(rng.randrange(len(parts) + 1), "GIVE 屠龙宝刀 1".encode("gbk"))
    return b"\r\n".join(parts) + b"\r\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def sparse(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.truncate(size)


script_dirs = ["Mir200/Envir/QuestDiary", "Mir200/Envir/Market_Def", "Mir200/Envir/MapQuest_Def",
               "Mir200/Envir/Npc_def", "Mir200/Envir/MonItems", "Mir200/Envir/Robot_def",
               "Mir200/Envir/QuestDiary/数据", "Mir200/Envir/QuestDiary/活动/每日"]
for v in range(versions):
    base = os.path.join(root, "版本%02d" % (v + 1))
    for i in range(600):
        folder = script_dirs[i % len(script_dirs)]
        write(os.path.join(base, folder, "脚本%03d.txt" % i), script(rng.random() < 0.005))
    for name in ["Config.ini", "Mir200/!Setup.txt", "LoginGate/Config.ini", "SelGate/Config.ini",
                 "RunGate/Config.ini", "DBServer/!ServerInfo.txt"]:
        write(os.path.join(base, name), b"[Server]\r\nGatePort=7000\r\n")
    for i in range(380):
        sparse(os.path.join(base, "Mir200/Map", "%d.map" % i), rng.randint(100_000, 700_000))
    for i in range(300):
        sparse(os.path.join(base, "Mir200/Envir/MonItems/bin", "%d.dat" % i), rng.randint(1000, 20_000))
    for i in range(110):
        sparse(os.path.join(base, "Mud2/DB", "%d.DB" % i), rng.randint(10_000, 800_000))
    sparse(os.path.join(base, "Mud2/DB/Hum.DB"), 30_000_000)
    sparse(os.path.join(base, "Mud2/DB/Mir.DB"), 40_000_000)
    for i in range(5):
        sparse(os.path.join(base, "Logs", "%d.log" % i), 1_000_000)
