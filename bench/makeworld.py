"""Makes the world of a version shaped like a real one for benchmarks: a few hundred maps in
Mir200/Map (classic layout, every tenth column blocked), MapInfo.txt with their links, and
MonGen, MerChant, Npcs, GuardList, StartPoint, MapQuest and MiniMap lists placing things on
walkable cells, with the NPC scripts they name. GBK text with CR LF. Prints the files the world
check reads, one a line, to FOLDER/world.list.

    makeworld.py FOLDER [--maps N] [--spawns N] [--seed S]
"""
import argparse
import os
import random
import struct

MONSTERS = ["鸡", "鹿", "半兽人", "骷髅", "僵尸", "祖玛卫士", "沃玛战士", "触龙神", "赤月恶魔", "牛魔王"]
TITLES = ["比奇省", "盟重省", "沃玛森林", "祖玛寺庙", "赤月峡谷", "牛魔寺庙", "封魔谷", "苍月岛", "白日门", "僵尸洞"]


def map_bytes(width, height):
    free = struct.pack("<HHHBBBBBB", 0x0123, 0, 0x0045, 0, 0, 0, 0, 0, 0)
    blocked = struct.pack("<HHHBBBBBB", 0x8123, 0, 0x0045, 0, 0, 0, 0, 0, 0)
    header = struct.pack("<HH", width, height) + bytes(48)
    free_column = free * height
    blocked_column = blocked * height
    return header + b"".join(blocked_column if x % 10 == 0 else free_column for x in range(width))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("folder")
    p.add_argument("--maps", type=int, default=300)
    p.add_argument("--spawns", type=int, default=6000)
    p.add_argument("--seed", type=int, default=7)
    a = p.parse_args()
    rng = random.Random(a.seed)
    envir = os.path.join(a.folder, "Mir200", "Envir")
    mapdir = os.path.join(a.folder, "Mir200", "Map")
    for d in (envir, mapdir, os.path.join(envir, "Market_Def"), os.path.join(envir, "Npc_def")):
        os.makedirs(d, exist_ok=True)
    read = []

    sizes = {}
    for i in range(a.maps):
        name = f"D{i:03d}"
        w, h = rng.randint(100, 500), rng.randint(100, 500)
        sizes[name] = (w, h)
        path = os.path.join(mapdir, name + ".map")
        with open(path, "wb") as f:
            f.write(map_bytes(w, h))
        read.append(path)
    names = list(sizes)

    def spot(name):
        w, h = sizes[name]
        x = rng.randrange(w)
        if x % 10 == 0:
            x += 1 if x + 1 < w else -1
        return x, rng.randrange(h)

    def write(name, lines):
        path = os.path.join(envir, name)
        with open(path, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))
        read.insert(0, path) if name == "MapInfo.txt" else read.append(path)

    info = [";地图名 标题 服务器"]
    info += [f"[{n} {rng.choice(TITLES)} 0] {rng.choice(['SAFE', 'FIGHT', 'MINE', 'DARK'])} MUSIC({rng.randint(1, 9)})"
             for n in names]
    for _ in range(a.maps * 2):
        s, t = rng.choice(names), rng.choice(names)
        (sx, sy), (tx, ty) = spot(s), spot(t)
        info.append(f"{s} {sx} {sy} -> {t} {tx} {ty}")
    write("MapInfo.txt", info)

    mongen = [";地图 X Y 怪物 范围 数量 时间"]
    for _ in range(a.spawns):
        n = rng.choice(names)
        x, y = spot(n)
        mongen.append(f"{n} {x} {y} {rng.choice(MONSTERS)} {rng.randint(5, 50)} {rng.randint(1, 40)} {rng.randint(1, 60)}")
    write("MonGen.txt", mongen)

    merchants = [";脚本 地图 X Y 名字 标识 外观"]
    for i in range(800):
        n = rng.choice(names)
        x, y = spot(n)
        merchants.append(f"商人{i} {n} {x} {y} 商人{i} 0 {rng.randint(0, 60)}")
        with open(os.path.join(envir, "Market_Def", f"商人{i}-{n}.txt"), "wb") as f:
            f.write("[@main]\r\n#SAY\r\n欢迎\r\n".encode("gbk"))
    write("MerChant.txt", merchants)

    npcs = []
    for i in range(100):
        n = rng.choice(names)
        x, y = spot(n)
        npcs.append(f"卫士{i} 0 {n} {x} {y} 0 12")
        with open(os.path.join(envir, "Npc_def", f"卫士{i}-{n}.txt"), "wb") as f:
            f.write("[@main]\r\n".encode("gbk"))
    write("Npcs.txt", npcs)

    guards = []
    for i in range(300):
        n = rng.choice(names)
        x, y = spot(n)
        guards.append(f"弓箭手 {n} [{x},{y}] : {rng.randint(0, 7)}")
    write("GuardList.txt", guards)
    write("StartPoint.txt", [f"{n} {x} {y}" for n in names[:5] for (x, y) in [spot(n)]])
    write("MapQuest.txt", [f"{rng.choice(names)} [{i}] 1 * * Q{i}" for i in range(200)])
    write("MiniMap.txt", [f"{n} {100 + i}" for i, n in enumerate(names)])

    with open(os.path.join(a.folder, "world.list"), "w") as f:
        f.write("\n".join(read) + "\n")


if __name__ == "__main__":
    main()
