#!/usr/bin/env python3
"""Writes the preferences fuzzer's seed databases into fuzz/corpus/prefs: a fresh store, a full one, and
stores with rows that an older schema, a hand edit or another package may leave."""
import os
import sqlite3

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "prefs")
SCHEMA = "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, value INTEGER NOT NULL)"
GAME_KEYS = ["coinsInHand", "unlockedLevel_ep", "Ninja1", "Ninja2", "Ninja3", "Ninja4", "NinjaSword1",
             "NinjaSword2", "NinjaSword3", "NinjaClaw", "NinjaUpMask", "NinjaDownMash", "PriestIntroduced",
             "ConsentValue", "RateUS"]


def make(name, statements, rows=()):
    path = os.path.join(here, name)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    for s in statements:
        db.execute(s)
    db.executemany("INSERT INTO prefs VALUES (?, ?)", rows)
    db.commit()
    db.close()


os.makedirs(here, exist_ok=True)
make("fresh.sqlite", [SCHEMA])
make("full.sqlite", [SCHEMA], [(k, i * 7 % 10) for i, k in enumerate(GAME_KEYS)])
make("old-schema-null-key.sqlite", ["CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"],
     [(None, 5), ("coinsInHand", 40)])
make("loose-types.sqlite", ["CREATE TABLE prefs(key PRIMARY KEY, value)"],
     [("coinsInHand", "12"), ("Ninja2", 1.5), (7, 1), ("RateUS", None), ("big", 2**40), (b"blob", b"x")])
# Another package's table beside ours, an index, and enough rows to spread over several pages.
make("shared-many-pages.sqlite",
     [SCHEMA, "CREATE TABLE daily (day INTEGER, claimed INTEGER)", "CREATE INDEX daily_day ON daily(day)"],
     [("key%03d" % i + "x" * (i % 50), i) for i in range(300)])
