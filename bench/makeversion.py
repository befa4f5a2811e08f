"""Makes a version folder shaped like a real one for benchmarks: NPC scripts in Market_Def,
quest scripts in QuestDiary (with subfolders), map scripts in MapQuest_Def; GBK text with CR LF,
Chinese dialogue, labels, buttons, #IF/#ACT blocks and #CALL lines between them.

    makeversion.py FOLDER [--scripts N] [--seed S]
"""
import argparse
import os
import random

WORDS = ["CHECKLEVEL", "GIVE", "TAKE", "CHECKGOLD", "TAKEGOLD", "MAPMOVE", "SENDMSG", "GOTO",
         "CHECKITEM", "BREAK", "CLOSE", "MOV", "INC", "DEC", "CHECKJOB", "SET", "RESET"]
TALK = ["欢迎来到玛法大陆", "你的等级不够", "请选择你要购买的物品", "勇士，你好", "祝你好运",
        "这里是比奇城", "沙巴克攻城", "屠龙宝刀", "金币", "经验"]


def script(rng, name, labels, calls):
    lines = [f";{name}", "[@main]", "#SAY"]
    lines.append(rng.choice(TALK) + "\\ \\" + "".join(f"<{rng.choice(TALK)}/@{l}>  " for l in labels[:4]))
    for label in labels:
        lines.append("")
        lines.append(f"[@{label}]")
        for _ in range(rng.randint(1, 3)):
            lines.append("#IF")
            lines.append(f"CHECKLEVEL {rng.randint(1, 60)}")
            lines.append("#ACT")
            for _ in range(rng.randint(1, 4)):
                lines.append(f"{rng.choice(WORDS)} {rng.choice(TALK)} {rng.randint(1, 9999)}")
            lines.append("#ELSESAY")
            lines.append(rng.choice(TALK) + "\\ \\<返回/@main>")
        if calls and rng.random() < 0.3:
            lines.append(f"#CALL [{rng.choice(calls)}] @sub")
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--scripts", type=int, default=600)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    envir = os.path.join(args.folder, "Mir200", "Envir")
    quests = []
    for i in range(args.scripts // 4):
        sub = f"任务{i % 8}"
        os.makedirs(os.path.join(envir, "QuestDiary", sub), exist_ok=True)
        rel = f"\\{sub}\\任务{i}.txt"
        quests.append(rel)
        with open(os.path.join(envir, "QuestDiary", sub, f"任务{i}.txt"), "wb") as f:
            f.write(script(rng, f"任务{i}", ["sub"] + [f"step{j}" for j in range(rng.randint(2, 12))], []))
    for folder, count in (("Market_Def", args.scripts // 2), ("MapQuest_Def", args.scripts - args.scripts // 4 - args.scripts // 2)):
        os.makedirs(os.path.join(envir, folder), exist_ok=True)
        for i in range(count):
            labels = [f"label{j}" for j in range(rng.randint(3, 40))]
            with open(os.path.join(envir, folder, f"商人{i}-{i % 5}.txt"), "wb") as f:
                f.write(script(rng, f"商人{i}", labels, quests))


if __name__ == "__main__":
    main()
