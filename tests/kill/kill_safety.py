#!/usr/bin/env python3
"""Kill safety of the station's data files.

Each case is a station folder (made once by its set-up scenarios) and an
action scenario (whole batches, settings saves, window saves, station
copies). The action runs once uninterrupted under strace, which records
every write, truncation, rename and removal the program makes: replayed on
the set-up folder they give every state each file passes through. Then the
action runs again and again on fresh copies of the set-up folder and is
killed (SIGKILL) after a seeded random delay; after each kill every file of
the folder is checked:

- a record file (parameter files, solution records, time logs, the strength
  and valve files, caption files) has a size the file had at some moment and
  every record of it is one the file held at that record at some moment (old
  or new, never a mix of two writes);
- any other file (settings text, copy targets, the program's log) is whole:
  one of the states it passed through, never a half-written one;
- no file appears that the program never made, none vanishes that it never
  removed;
- the batch history database opens, passes its integrity check and holds
  every batch and copy receipt it held before the action.

Temporary files left by a kill are counted and reported.

    kill_safety.py --dyeprep BIN [--kills N] [--seed S] [--jobs J] [--keep DIR]

Exit 0 when every check held, 1 when one failed (the failing folder is kept
and named), 77 when strace cannot trace here (the test is then skipped).
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent

# (name, set-up scenarios run in order on an empty folder, action scenario)
CASES = [
    ("batch", ["batch_setup.scn", "batch.scn"], "batch.scn"),
    ("settings", ["batch_setup.scn", "batch.scn"], "settings_save.scn"),
    ("windows", ["batch_setup.scn", "batch.scn"], "window_saves.scn"),
    ("copy", ["batch_setup.scn", "batch.scn", "copy_setup.scn"], "station_copy.scn"),
]

# Record length of the record files, by their name (lower case).
RECORD_FILES = [
    (re.compile(r"qx\d\d\.dat$"), 20),
    (re.compile(r"add20[a-z]*\.dat$"), 80),
    (re.compile(r"kort50[a-z]*\.80$"), 256),
    (re.compile(r"twtw\d\d\.dat$"), 30),
    (re.compile(r"d140\.dat$"), 10),
    (re.compile(r"w190\.dat$"), 10),
    (re.compile(r"adccm\d\.qx$"), 82),
]
DATABASE = "batches.sqlite"
SQLITE_SIDE = ("-wal", "-shm", "-journal")


def record_length(rel):
    name = rel.name.lower()
    for pattern, length in RECORD_FILES:
        if pattern.search(name):
            return length
    return None


def is_database(rel):
    name = rel.name.lower()
    return name == DATABASE or any(name == DATABASE + s for s in SQLITE_SIDE)


def is_temporary(rel):
    """A file written beside its target and renamed over it: NAME.tmp, or .NAME.XXXXXX of the copies."""
    name = rel.name.lower()
    return name.endswith(".tmp") or bool(re.match(r"^\..+\.[a-z0-9]{6}$", name))


def run_script(dyeprep, scenario, root, check=True):
    r = subprocess.run([dyeprep, "script", str(HERE / scenario), "--root", str(root),
                        "--no-fork", "--timeout", "0"],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if check and r.returncode != 0:
        raise RuntimeError(f"{scenario} failed on {root}:\n{r.stdout}")
    return r


def snapshot(root):
    """Relative path -> bytes of every file below root."""
    out = {}
    for p in root.rglob("*"):
        if p.is_file():
            out[p.relative_to(root)] = p.read_bytes()
    return out


# ---- The reference run under strace -----------------------------------------

def unescape(s):
    """A string as strace -xx prints it, to bytes."""
    out = bytearray()
    i = 0
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            n = s[i + 1]
            if n == "x":
                out.append(int(s[i + 2:i + 4], 16))
                i += 4
                continue
            simple = {"n": 10, "t": 9, "r": 13, "v": 11, "f": 12, "\\": 92, '"': 34}
            if n in simple:
                out.append(simple[n])
                i += 2
                continue
            m = re.match(r"[0-7]{1,3}", s[i + 1:])
            if m:
                out.append(int(m.group(0), 8))
                i += 1 + len(m.group(0))
                continue
        out += c.encode("utf-8")
        i += 1
    return bytes(out)


STR = r'"((?:[^"\\]|\\.)*)"'
FD = r"(\d+)<((?:[^>\\]|\\.)*)>"
LINE = re.compile(r"^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)(?:<((?:[^>\\]|\\.)*)>)?")


class Replay:
    """Replays the traced calls on the set-up files, keeping every state."""

    def __init__(self, root, before):
        self.root = str(root)
        self.files = {rel: bytearray(b) for rel, b in before.items()}
        self.fds = {}  # fd -> [rel or None, offset, append]
        self.states = {rel: {bytes(b)} for rel, b in before.items()}
        self.absent = {rel for rel in []}  # paths that were absent at some moment
        self.touched = set()

    def rel(self, path):
        path = os.path.normpath(path)
        if not path.startswith(self.root + os.sep):
            return None
        return Path(os.path.relpath(path, self.root))

    def keep(self, rel):
        if rel is None or is_database(rel):
            return
        self.touched.add(rel)
        if rel in self.files:
            self.states.setdefault(rel, set()).add(bytes(self.files[rel]))
        else:
            self.absent.add(rel)

    def write_at(self, rel, offset, data):
        if rel is None:
            return
        b = self.files.setdefault(rel, bytearray())
        if len(b) < offset:
            b += bytes(offset - len(b))
        b[offset:offset + len(data)] = data
        self.keep(rel)

    def line(self, text):
        m = LINE.match(text)
        if not m:
            return
        call, args, result, result_path = m.group(1), m.group(2), int(m.group(3)), m.group(4)
        if result < 0:
            return
        if call in ("open", "openat", "creat"):
            sm = re.search(STR + r"(?:, ([A-Z_|0-9]+))?", args)
            flags = sm.group(2) or "" if sm else ""
            if call == "creat":
                flags = "O_CREAT|O_TRUNC|O_WRONLY"
            path = unescape(result_path).decode("utf-8", "replace") if result_path else None
            rel = self.rel(path) if path else None
            self.fds[result] = [rel, 0, "O_APPEND" in flags]
            if rel is not None and not is_database(rel):
                if rel not in self.files:
                    if "O_CREAT" in flags:
                        self.absent.add(rel)
                        self.files[rel] = bytearray()
                        self.keep(rel)
                elif "O_TRUNC" in flags:
                    self.files[rel] = bytearray()
                    self.keep(rel)
        elif call in ("write", "pwrite64"):
            wm = re.match(FD + r", " + STR + r", (\d+)(?:, (\d+))?", args)
            if not wm:
                return
            fd = int(wm.group(1))
            data = unescape(wm.group(3))[:result]
            entry = self.fds.setdefault(fd, [self.rel(unescape(wm.group(2)).decode()), 0, False])
            rel = entry[0]
            if rel is None or is_database(rel):
                return
            if call == "pwrite64":
                self.write_at(rel, int(wm.group(5)), data)
            else:
                offset = len(self.files.get(rel, b"")) if entry[2] else entry[1]
                self.write_at(rel, offset, data)
                entry[1] = offset + len(data)
        elif call == "writev":
            vm = re.match(FD + r", \[(.*)\], \d+$", args)
            if not vm:
                return
            fd = int(vm.group(1))
            data = b"".join(unescape(x) for x in re.findall(r"iov_base=" + STR, vm.group(3)))[:result]
            entry = self.fds.setdefault(fd, [self.rel(unescape(vm.group(2)).decode()), 0, False])
            rel = entry[0]
            if rel is None or is_database(rel):
                return
            offset = len(self.files.get(rel, b"")) if entry[2] else entry[1]
            self.write_at(rel, offset, data)
            entry[1] = offset + len(data)
        elif call == "lseek":
            lm = re.match(FD, args)
            if lm and int(lm.group(1)) in self.fds:
                self.fds[int(lm.group(1))][1] = result
        elif call == "ftruncate":
            tm = re.match(FD + r", (\d+)", args)
            if tm:
                rel = self.fds.get(int(tm.group(1)), [None])[0]
                if rel is not None and not is_database(rel):
                    n = int(tm.group(3))
                    b = self.files.setdefault(rel, bytearray())
                    del b[n:]
                    b += bytes(max(0, n - len(b)))
                    self.keep(rel)
        elif call == "close":
            cm = re.match(r"(\d+)", args)
            if cm:
                self.fds.pop(int(cm.group(1)), None)
        elif call in ("rename", "renameat", "renameat2"):
            paths = [unescape(s).decode("utf-8", "replace") for s in re.findall(STR, args)]
            if len(paths) >= 2:
                src, dst = self.rel(paths[0]), self.rel(paths[1])
                content = self.files.pop(src, bytearray()) if src is not None else bytearray()
                if src is not None and not is_database(src):
                    self.keep(src)
                if dst is not None:
                    self.files[dst] = content
                    self.keep(dst)
        elif call in ("unlink", "unlinkat"):
            paths = [unescape(s).decode("utf-8", "replace") for s in re.findall(STR, args)]
            if paths:
                rel = self.rel(paths[0])
                if rel is not None and rel in self.files:
                    del self.files[rel]
                    self.keep(rel)


def untraced_leaks():
    """The environment of a traced run: a build with LeakSanitizer cannot check leaks under ptrace."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    return env


def traced_reference(dyeprep, scenario, base, before, trace):
    calls = "open,openat,creat,write,writev,pwrite64,lseek,ftruncate,close,rename,renameat,renameat2,unlink,unlinkat"
    r = subprocess.run(["strace", "-f", "-qq", "-y", "-xx", "-s", "100000000", "-e", "trace=" + calls,
                        "-o", str(trace), dyeprep, "script", str(HERE / scenario), "--root", str(base / "c"),
                        "--no-fork", "--timeout", "0"],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=untraced_leaks())
    if r.returncode != 0:
        raise RuntimeError(f"the traced run of {scenario} failed:\n{r.stdout}")
    replay = Replay(base, before)
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            replay.line(line)
    # The replay must arrive where the program did.
    after = snapshot(base)
    for rel, content in after.items():
        if is_database(rel) or rel.name.lower() == "dyeprep.log":
            continue
        if bytes(replay.files.get(rel, b"<absent>")) != content:
            raise RuntimeError(f"the trace replay of {scenario} does not end as the program did: {rel}")
    return replay


# ---- The checks after a kill -------------------------------------------------

def database_rows(path):
    """Batches and copy receipts of the database at path; raises when it is damaged."""
    db = sqlite3.connect(f"file:{path}?mode=rw", uri=True)
    try:
        ok = db.execute("PRAGMA integrity_check").fetchall()
        if ok != [("ok",)]:
            raise RuntimeError(f"integrity check: {ok}")
        fk = db.execute("PRAGMA foreign_key_check").fetchall()
        if fk:
            raise RuntimeError(f"foreign key check: {fk[:3]}")
        batches = {r[0]: r[1] for r in db.execute("SELECT id, started_at FROM batches")}
        receipts = {r[0]: r[1:] for r in db.execute("SELECT id, at, source FROM copy_receipts")}
        return batches, receipts
    finally:
        db.close()


class Case:
    def __init__(self, name, dyeprep, work, setup, action):
        self.name, self.dyeprep, self.action = name, dyeprep, action
        self.setup_root = work / name / "setup" / "c"
        self.setup_root.mkdir(parents=True)
        for s in setup:
            run_script(dyeprep, s, self.setup_root)
        # What the checks compare against: the set-up files and database.
        # The folder holds drive C: and the station PCs' shares beside it.
        self.setup_base = self.setup_root.parent
        self.before = snapshot(self.setup_base)
        self.before_db = None
        db = self.database_in(self.setup_base)
        if db:
            probe = work / name / "probe"
            shutil.copytree(self.setup_base, probe)
            self.before_db = database_rows(self.database_in(probe))
        ref = work / name / "reference"
        shutil.copytree(self.setup_base, ref)
        self.replay = traced_reference(dyeprep, action, ref, self.before, work / name / "trace.txt")
        # Wall time of an untraced run: the kills fall within it.
        timed = work / name / "timed"
        shutil.copytree(self.setup_base, timed)
        t0 = time.monotonic()
        run_script(dyeprep, action, timed / "c")
        self.duration = time.monotonic() - t0
        self.work = work / name

    @staticmethod
    def database_in(root):
        for p in root.rglob("*"):
            if p.name.lower() == DATABASE:
                return p
        return None

    def check(self, root):
        """Faults found in the folder after a kill; counts of what was checked."""
        faults, counts = [], {"files": 0, "records": 0, "copy targets": 0, "temporary": 0, "database": 0,
                          "restarts": 0}
        after = snapshot(root)
        known = set(self.before) | set(self.replay.states) | self.replay.absent
        for rel in sorted(set(after) | known, key=str):
            if is_database(rel):
                continue
            content = after.get(rel)
            if is_temporary(rel):
                if content is not None:
                    counts["temporary"] += 1
                    name = re.sub(r"\.[A-Za-z0-9]{6}$", ".XXXXXX", str(rel)) if rel.name.startswith(".") else str(rel)
                    counts.setdefault("temporary names", set()).add(name)
                continue
            states = self.replay.states.get(rel, set())
            if content is None:
                if rel not in self.before or rel in self.replay.absent:
                    continue
                faults.append(f"{rel}: missing, though the program never removed it")
                continue
            counts["files"] += 1
            if rel.parts[0] == "network":
                counts["copy targets"] += 1
            if not states:
                faults.append(f"{rel}: a file the program never wrote ({len(content)} bytes)")
                continue
            if rel.name.lower() == "dyeprep.log":
                # The log's lines carry the wall clock: it only grows, by whole lines.
                old = self.before.get(rel, b"")
                if not content.startswith(old):
                    faults.append(f"{rel}: lost what it held before")
                elif content and not content.endswith(b"\n"):
                    faults.append(f"{rel}: ends inside a line")
                continue
            if content in states:
                length = record_length(rel)
                if length:
                    counts["records"] += len(content) // length
                continue
            length = record_length(rel)
            if length is None:
                faults.append(f"{rel}: neither old nor new ({len(content)} bytes, a state it never had)")
                continue
            sizes = {len(s) for s in states}
            if len(content) not in sizes or len(content) % length:
                faults.append(f"{rel}: {len(content)} bytes, not a size it had ({sorted(sizes)}) "
                              f"or not whole {length}-byte records")
                continue
            for i in range(len(content) // length):
                rec = content[i * length:(i + 1) * length]
                if all(s[i * length:(i + 1) * length] != rec for s in states):
                    faults.append(f"{rel}: record {i + 1} {rec!r} is no record it ever held")
                    break
                counts["records"] += 1
        db = self.database_in(root)
        if self.before_db is not None:
            if db is None:
                faults.append("the batch history database is gone")
            else:
                try:
                    batches, receipts = database_rows(db)
                    counts["database"] += 1
                    lost = [b for b in self.before_db[0] if b not in batches]
                    if lost:
                        faults.append(f"the batch history lost batches {lost}")
                    lost = [r for r in self.before_db[1] if r not in receipts]
                    if lost:
                        faults.append(f"the batch history lost copy receipts {lost}")
                except (sqlite3.Error, RuntimeError) as e:
                    faults.append(f"the batch history database: {e}")
        # The next start: the program comes up on what the kill left and opens
        # its history, which then still passes every check.
        r = run_script(self.dyeprep, "restart.scn", root / "c", check=False)
        counts["restarts"] += 1
        if r.returncode != 0:
            faults.append("the program's next start failed:\n" + r.stdout)
        counts["temporary after next start"] = sum(
            1 for p in root.rglob("*") if p.is_file() and is_temporary(p.relative_to(root)))
        if self.before_db is not None:
            db = self.database_in(root)
            r = subprocess.run([self.dyeprep, "--root", str(root / "c"), "history", "list", "--json"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if r.returncode != 0:
                faults.append("dyeprep history list failed after the next start:\n" + r.stdout)
            try:
                batches, _ = database_rows(db)
                lost = [b for b in self.before_db[0] if b not in batches]
                if lost:
                    faults.append(f"after the next start the batch history lost batches {lost}")
            except (sqlite3.Error, RuntimeError, TypeError) as e:
                faults.append(f"after the next start the batch history database: {e}")
        return faults, counts


def checker_finds_damage(cases, work):
    """The checks themselves: a record half of two writes, a copy target cut
    short and a damaged database must each be found."""
    ok = True
    for case, damage in ((cases[1], "record"), (cases[3], "target"), (cases[0], "database")):
        root = work / f"damaged-{damage}"
        shutil.copytree(case.work / "reference", root)
        if damage == "record":
            qx44 = next(p for p in root.rglob("*") if p.name.upper() == "QX44.DAT")
            b = bytearray(qx44.read_bytes())
            b[35 * 20 + 10:36 * 20] = b"#" * 10  # record 36: its first half one write, the rest another
            qx44.write_bytes(bytes(b))
        elif damage == "target":
            t = next(p for p in (root / "network").rglob("*") if p.is_file() and p.stat().st_size > 100)
            t.write_bytes(t.read_bytes()[:100])
        else:
            db = case.database_in(root)
            b = bytearray(db.read_bytes())
            b[4096:8192] = bytes(4096)  # a page of the database zeroed
            db.write_bytes(bytes(b))
            for side in SQLITE_SIDE:
                db.with_name(db.name + side).unlink(missing_ok=True)
        faults, _ = case.check(root)
        if not faults:
            print(f"the checks did not find a damaged {damage}")
            ok = False
        shutil.rmtree(root)
    return ok


def kill_once(case, index, delay, keep_dir):
    root = case.work / f"kill{index:04d}"
    shutil.copytree(case.setup_base, root)
    p = subprocess.Popen([case.dyeprep, "script", str(HERE / case.action), "--root", str(root / "c"),
                          "--no-fork", "--timeout", "0"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    time.sleep(delay)
    killed = p.poll() is None
    if killed:
        os.killpg(p.pid, signal.SIGKILL)
    p.wait()
    faults, counts = case.check(root)
    if faults and keep_dir:
        dest = Path(keep_dir) / case.name / f"kill{index:04d}"
        shutil.copytree(root, dest, dirs_exist_ok=True)
    if not faults:
        shutil.rmtree(root)
    return killed, faults, counts, root


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dyeprep", required=True)
    ap.add_argument("--kills", type=int, default=200, help="kills in all, spread over the cases")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--keep", help="copy the folders of failed kills here")
    a = ap.parse_args()

    if shutil.which("strace") is None or subprocess.run(
            ["strace", "-qq", "-e", "trace=none", "true"], stderr=subprocess.DEVNULL).returncode != 0:
        print("kill_safety: strace cannot trace here; skipped")
        return 77

    rng = random.Random(a.seed)
    work = Path(tempfile.mkdtemp(prefix="dyeprep-kill-"))
    # A killed program cannot remove the runtime folder it made for its
    # windows: every run keeps its temporary files below the work folder.
    (work / "tmp").mkdir()
    os.environ["TMPDIR"] = str(work / "tmp")
    t0 = time.monotonic()
    cases = [Case(n, a.dyeprep, work, s, act) for n, s, act in CASES]
    print(f"set-up and traced reference runs: {time.monotonic() - t0:.1f} s")
    if not checker_finds_damage(cases, work):
        return 1
    for c in cases:
        print(f"  {c.name}: {c.action} takes {c.duration * 1000:.0f} ms; "
              f"{len(c.replay.states)} files written, {sum(len(s) for s in c.replay.states.values())} states")

    totals = {}
    kills = exited = 0
    failed = []
    lock = threading.Lock()
    per_case = {c.name: 0 for c in cases}
    index = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        while kills < a.kills:
            batch = []
            for _ in range(min(a.jobs * 4, a.kills - kills)):
                case = cases[index % len(cases)]
                delay = rng.uniform(0.0, case.duration * 1.05)
                batch.append(pool.submit(kill_once, case, index, delay, a.keep))
                index += 1
            for f in batch:
                killed, faults, counts, root = f.result()
                with lock:
                    if killed:
                        kills += 1
                        per_case[root.parent.name] += 1
                    else:
                        exited += 1
                    for k, v in counts.items():
                        if isinstance(v, set):
                            totals.setdefault(k, set()).update(v)
                        else:
                            totals[k] = totals.get(k, 0) + v
                    if faults:
                        failed.append((root, faults))
            if index > a.kills * 4:
                break
    elapsed = time.monotonic() - t0
    print(f"{kills} kills ({', '.join(f'{k} {v}' for k, v in per_case.items())}), "
          f"{exited} runs ended before their kill; seed {a.seed}; {elapsed:.1f} s")
    print(f"checked: {totals.get('files', 0)} files ({totals.get('copy targets', 0)} copy targets), "
          f"{totals.get('records', 0)} records, {totals.get('database', 0)} batch history databases, "
          f"{totals.get('restarts', 0)} next starts; "
          f"{totals.get('temporary', 0)} temporary files left by kills "
          f"({', '.join(sorted(totals.get('temporary names', set())))}), "
          f"{totals.get('temporary after next start', 0)} still there after the next start")
    for root, faults in failed[:20]:
        print(f"FAILED {root}:")
        for f in faults[:10]:
            print(f"  {f}")
    if failed:
        print(f"{len(failed)} kills left a fault; folders kept under {work}")
        return 1
    if kills < a.kills:
        print(f"only {kills} of {a.kills} runs were killed before they ended")
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
