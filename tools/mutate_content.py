#!/usr/bin/env python3
"""Mutation runs of hearthguard over its content and scenarios.

Each run copies the content folder, damages one content file or one scenario in one
random way (byte flips, truncation, deep nesting, huge numbers, deleted keys, swapped
types, odd line endings), then runs

    hearthguard --validate --content COPY
    hearthguard --headless --run SCENARIO --content COPY --data-dir FRESH

each under a timeout. It reports every crash (an exit by signal, or a sanitizer
report), every hang (the timeout passed) and every error line that names no file,
and keeps what reproduces each finding in the output folder.

    tools/mutate_content.py --binary build/release/hearthguard --duration 600 --seed 7

Python 3 standard library only. The same seed gives the same mutations in the same
order (with --jobs 1, the same findings too). Point --binary at a copy of the game when
rebuilding it during a run.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
# What names a place in an error line: a content or scenario file, a path, a JSON pointer.
PLACE = re.compile(r"[\w.-]+\.(json|scn|ttf|png|ogg|wav|gltf|glb|obj|hgr|db|log)\b|/[\w.-]+/|\bline \d+")
LOG_PROBLEM = re.compile(r"^\[(error|warning|critical)\]\s*(.*)$")


# ---- mutations -------------------------------------------------------------------------

def flip_bytes(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        if data:
            data[rng.randrange(len(data))] ^= rng.randint(1, 255)
    return bytes(data), "byte flips"


def truncate(data, rng):
    return data[: rng.randint(0, max(0, len(data) - 1))], "truncation"


def json_paths(value, path=()):
    yield path, value
    if isinstance(value, dict):
        for key, child in value.items():
            yield from json_paths(child, path + (key,))
    elif isinstance(value, list):
        for index, child in enumerate(value):
            yield from json_paths(child, path + (index,))


def replace_at(root, path, new):
    if not path:
        return new
    parent = root
    for step in path[:-1]:
        parent = parent[step]
    parent[path[-1]] = new
    return root


def mutate_json(data, rng):
    try:
        root = json.loads(data)
    except ValueError:
        return flip_bytes(data, rng)
    paths = list(json_paths(root))
    path, value = rng.choice(paths)
    kind = rng.choice(["deep nesting", "huge number", "deleted key", "swapped type", "byte flips", "truncation"])
    if kind == "byte flips":
        return flip_bytes(data, rng)
    if kind == "truncation":
        return truncate(data, rng)
    if kind == "deep nesting":
        depth = rng.choice([100, 1000, 20000, 100000])
        opener, closer = rng.choice([("[", "]"), ('{"a":', "}")])
        marker = "\u0000nest\u0000"
        text = json.dumps(replace_at(root, path, marker))
        text = text.replace(json.dumps(marker), opener * depth + "1" + closer * depth, 1)
        return text.encode(), "deep nesting (%d)" % depth
    if kind == "huge number":
        number = rng.choice(["1e999", "-1e309", "3.5e38", "1e10", "-1e10", "18446744073709551616", "-2147483649", "1e-400"])
        marker = "\u0000num\u0000"
        text = json.dumps(replace_at(root, path, marker)).replace(json.dumps(marker), number, 1)
        return text.encode(), "huge number " + number
    if kind == "deleted key":
        holders = [(p, v) for p, v in paths if isinstance(v, dict) and v]
        if not holders:
            return flip_bytes(data, rng)
        holder_path, holder = rng.choice(holders)
        key = rng.choice(sorted(holder))
        del holder[key]
        return json.dumps(root).encode(), "deleted key " + str(key)
    swaps = [0, -1, 2.5, "", "x" * 300, True, None, [], {}, [1, 2], {"ref": "nowhere"}]
    replacement = rng.choice([s for s in swaps if type(s) is not type(value)])
    return json.dumps(replace_at(root, path, replacement)).encode(), "swapped type at /" + "/".join(map(str, path))


def mutate_scenario(data, rng):
    lines = data.decode("utf-8", "replace").split("\n")
    kind = rng.choice(["byte flips", "truncation", "deep nesting", "huge number", "deleted line", "swapped line",
                       "line endings", "swapped type"])
    if kind == "byte flips":
        return flip_bytes(data, rng)
    if kind == "truncation":
        return truncate(data, rng)
    at = rng.randrange(len(lines))
    if kind == "deep nesting":
        depth = rng.choice([20, 1000, 40000])
        lines.insert(at, "set :GameManager.levelEnemies = " + "[" * depth + "1" + "]" * depth)
    elif kind == "huge number":
        number = rng.choice(["1e999", "99999999999", "-1", "1e308", "3600000", "nan"])
        lines.insert(at, rng.choice(["wait ", "frames ", "load ", "prefs LevelsUnlocked = "]) + number)
    elif kind == "deleted line":
        del lines[at]
    elif kind == "swapped line":
        other = rng.randrange(len(lines))
        lines[at], lines[other] = lines[other], lines[at]
    elif kind == "swapped type":
        lines[at] = re.sub(r"\b\d+(\.\d+)?\b", lambda m: rng.choice(['"text"', "none", "[1, 2]", "true"]), lines[at], 1)
    else:
        ending = rng.choice(["\r", "\r\n"])
        text = ("\ufeff" if rng.random() < 0.5 else "") + ending.join(lines)
        return text.encode(), "line endings %r" % ending
    return "\n".join(lines).encode(), kind


def mutate(path, data, rng):
    if path.endswith(".scn"):
        return mutate_scenario(data, rng)
    if path.endswith(".json"):
        return mutate_json(data, rng)
    return rng.choice([flip_bytes, truncate])(data, rng)


# ---- runs ------------------------------------------------------------------------------

def unnamed_errors(text):
    """Error and warning lines that name no place."""
    found = []
    for line in text.split("\n"):
        line = line.strip()
        problem = LOG_PROBLEM.match(line)
        if problem:
            message = problem.group(2)
        elif line.startswith("error line") or line.startswith("content is not valid"):
            continue  # the runner names the line and the file; the summary counts
        elif line and not line.startswith(("ok line", "FAIL line", "content is valid", "[info]", "[debug]")) and \
                not re.match(r"^\d+ passed, \d+ failed$", line):
            message = line  # a validator problem
        else:
            continue
        if not PLACE.search(message):
            found.append(message[:300])
    return found


def run_one(binary, args, timeout, env):
    start = time.monotonic()
    try:
        done = subprocess.run([binary] + args, capture_output=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired as expired:
        return {"hang": True, "code": None, "out": expired.stdout or b"", "err": expired.stderr or b"",
                "seconds": time.monotonic() - start}
    return {"hang": False, "code": done.returncode, "out": done.stdout, "err": done.stderr,
            "seconds": time.monotonic() - start}


def classify(result):
    out = result["out"].decode("utf-8", "replace")
    err = result["err"].decode("utf-8", "replace")
    if result["hang"]:
        return "hang", "timeout"
    if result["code"] is not None and result["code"] < 0:
        return "crash", "signal %d" % -result["code"]
    for mark in SANITIZER_MARKS:
        if mark in err:
            line = next(l for l in err.splitlines() if mark in l)
            return "crash", line.strip()[:200]
    if result["code"] not in (0, 1):
        return "crash", "exit code %d" % result["code"]
    unnamed = unnamed_errors(out + "\n" + err)
    if unnamed:
        return "unnamed", unnamed[0]
    return "ok", ""


class Campaign:
    def __init__(self, options):
        self.options = options
        self.binary = os.path.abspath(options.binary)
        self.content = os.path.abspath(options.content)
        self.scenarios = sorted(os.path.join(options.scenarios, n) for n in os.listdir(options.scenarios)
                                if n.endswith(".scn"))
        self.content_files = []
        for folder, _, names in os.walk(self.content):
            for name in names:
                full = os.path.join(folder, name)
                if not name.endswith((".txt", ".md")):
                    self.content_files.append(os.path.relpath(full, self.content))
        self.content_files.sort()
        self.env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy",
                        ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
                        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        self.counts = collections.Counter()
        self.findings = collections.OrderedDict()  # (kind, target, signature) -> details
        self.lock = threading.Lock()
        os.makedirs(options.out, exist_ok=True)

    def plan(self, number):
        """The mutation of run `number`: reproducible from the seed alone."""
        rng = random.Random("%d/%d" % (self.options.seed, number))
        if rng.random() < self.options.scenario_share:
            target = rng.choice(self.scenarios)
            data = open(target, "rb").read()
            mutated, how = mutate(target, data, rng)
            return {"number": number, "scenario": target, "file": None, "how": how, "bytes": mutated}
        target = rng.choice(self.content_files)
        data = open(os.path.join(self.content, target), "rb").read()
        mutated, how = mutate(target, data, rng)
        return {"number": number, "scenario": rng.choice(self.scenarios), "file": target, "how": how,
                "bytes": mutated}

    def execute(self, plan):
        work = tempfile.mkdtemp(prefix="hg-mutate-")
        try:
            content = os.path.join(work, "content")
            shutil.copytree(self.content, content)
            scenario = os.path.join(work, "run.scn")
            if plan["file"]:
                with open(os.path.join(content, plan["file"]), "wb") as f:
                    f.write(plan["bytes"])
                shutil.copy(plan["scenario"], scenario)
            else:
                with open(scenario, "wb") as f:
                    f.write(plan["bytes"])
            outcomes = []
            if plan["file"]:
                validate = run_one(self.binary, ["--validate", "--content", content], self.options.timeout, self.env)
                outcomes.append(("validate", validate))
            played = run_one(self.binary, ["--headless", "--run", scenario, "--content", content,
                                           "--data-dir", os.path.join(work, "data")], self.options.timeout, self.env)
            outcomes.append(("run", played))
            for mode, result in outcomes:
                kind, signature = classify(result)
                self.record(plan, mode, kind, signature, result)
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def record(self, plan, mode, kind, signature, result):
        target = plan["file"] or os.path.relpath(plan["scenario"], REPO)
        with self.lock:
            self.counts[(mode, kind)] += 1
            if kind == "ok":
                return
            key = (kind, mode, target, re.sub(r"\d+", "N", signature)[:120])
            if key in self.findings:
                self.findings[key]["times"] += 1
                return
            folder = os.path.join(self.options.out, "finding-%03d" % (len(self.findings) + 1))
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, os.path.basename(target)), "wb") as f:
                f.write(plan["bytes"])
            with open(os.path.join(folder, "about.txt"), "w") as f:
                f.write("run %d: %s of %s by %s (scenario %s)\n%s: %s\n\n--- stdout\n%s\n--- stderr\n%s\n" % (
                    plan["number"], mode, target, plan["how"], os.path.relpath(plan["scenario"], REPO), kind,
                    signature, result["out"].decode("utf-8", "replace")[-4000:],
                    result["err"].decode("utf-8", "replace")[-8000:]))
            self.findings[key] = {"times": 1, "folder": folder, "how": plan["how"], "signature": signature}
            print("%-8s %-8s %-32s %-28s %s" % (kind, mode, target, plan["how"][:28], signature[:100]), flush=True)

    def run(self):
        deadline = time.monotonic() + self.options.duration
        number = 0
        with concurrent.futures.ThreadPoolExecutor(self.options.jobs) as pool:
            pending = set()
            while time.monotonic() < deadline and (self.options.runs == 0 or number < self.options.runs):
                while len(pending) < self.options.jobs and time.monotonic() < deadline and \
                        (self.options.runs == 0 or number < self.options.runs):
                    pending.add(pool.submit(self.execute, self.plan(number)))
                    number += 1
                done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    future.result()
            concurrent.futures.wait(pending)
        return number

    def report(self, runs, seconds):
        print("\n%d mutation runs in %.0f s (seed %d, binary %s)" % (runs, seconds, self.options.seed, self.binary))
        for mode in ("validate", "run"):
            counts = {kind: self.counts[(mode, kind)] for kind in ("ok", "crash", "hang", "unnamed")}
            print("  %-8s " % mode + ", ".join("%s %d" % item for item in counts.items()))
        print("%d distinct findings (in %s):" % (len(self.findings), self.options.out))
        for (kind, mode, target, _), details in self.findings.items():
            print("  %-8s %-8s %-32s x%-4d %s  [%s]" % (kind, mode, target, details["times"],
                                                       details["signature"][:90], os.path.basename(details["folder"])))
        return 1 if any(kind in ("crash", "hang") for kind, _, _, _ in self.findings) else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default=os.path.join(REPO, "build/release/hearthguard"))
    parser.add_argument("--content", default=os.path.join(REPO, "content"))
    parser.add_argument("--scenarios", default=os.path.join(REPO, "tests/scenarios"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--duration", type=float, default=600, help="seconds to keep starting runs")
    parser.add_argument("--runs", type=int, default=0, help="stop after this many runs (0: only the duration)")
    parser.add_argument("--timeout", type=float, default=30, help="seconds one hearthguard call may take")
    parser.add_argument("--jobs", type=int, default=2, help="runs at once")
    parser.add_argument("--scenario-share", type=float, default=0.4, help="share of runs that damage a scenario")
    parser.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "hg-mutate-findings"))
    options = parser.parse_args()
    if not os.access(options.binary, os.X_OK):
        parser.error("no hearthguard binary at " + options.binary)
    campaign = Campaign(options)
    start = time.monotonic()
    runs = campaign.run()
    return campaign.report(runs, time.monotonic() - start)


if __name__ == "__main__":
    sys.exit(main())
