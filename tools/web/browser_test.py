#!/usr/bin/python3
"""The web build in a real browser: headless Chromium (Debian's, driven by chromium-driver)
loads the page from a server on 127.0.0.1 and

- runs scenarios headless, as the desktop binary does, and expects the same lines;
- runs the menu and level 1 screenshot scenarios in the canvas and checks each picture
  with png_check against the window's expectations;
- writes a value, loads the page again and reads it back; damages the store and loads
  again: the damaged file is moved aside and a fresh store used;
- plays the start scene and measures the time to the first frame and the download size,
  against the budgets below.

Usage: browser_test.py WEB_BUILD_DIR DESKTOP_BUILD_DIR
Prints each check, then `N passed, N failed`; exits non-zero on any failure.
"""
import base64
import functools
import gzip
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

ROOT = Path(__file__).resolve().parents[2]
# Budgets on this project's machines (software WebGL in headless Chromium).
DOWNLOAD_BUDGET_MB = 15.0  # the page's files, gzip-compressed as a server sends them
FIRST_FRAME_BUDGET_S = 3.0  # navigation start to the first animation frame of the game
SCENARIO_TIMEOUT_S = 600

HEADLESS_SCENARIOS = ["game_loop", "level01_win", "level01_lose"]
SCREENSHOTS = [("render_menu", "menu"), ("render_level1", "level1")]


class Results:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        print(("ok   " if ok else "FAIL ") + what + (f": {detail}" if detail else ""), flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(profile):
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--window-size=1280,800",
                "--autoplay-policy=user-gesture-required", f"--user-data-dir={profile}"]:
        options.add_argument(arg)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_for(driver, script, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = driver.execute_script(script)
        except TimeoutException:
            continue  # a scenario drawing in the canvas holds the page until it ends
        if value is not None and value is not False:
            return value
        time.sleep(0.2)
    return None


def run_page(driver, base, query, timeout=SCENARIO_TIMEOUT_S):
    """Loads the page with `query`; gives (exit code or None, printed lines)."""
    driver.get(f"{base}/hearthguard.html?{query}")
    code = wait_for(driver, "return window.Module && Module.hgExitCode !== undefined && "
                            "Module.hgDataKept() ? [Module.hgExitCode] : null", timeout)
    lines = driver.execute_script("return window.Module ? Module.hgOutput : []") or []
    return (code[0] if code else None), lines


def desktop_lines(desktop, scenario, work):
    data = Path(work) / f"desktop-{Path(scenario).stem}"
    done = subprocess.run([str(desktop / "hearthguard"), "--headless", "--run", str(ROOT / scenario),
                           "--data-dir", str(data)], capture_output=True, text=True,
                          env={**os.environ, "SDL_AUDIODRIVER": "dummy"}, timeout=SCENARIO_TIMEOUT_S)
    return done.returncode, done.stdout.splitlines()


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"line {i + 1}: browser {x!r}, desktop {y!r}"
    return f"browser printed {len(a)} lines, desktop {len(b)}"


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    web, desktop = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    results = Results()
    work = tempfile.mkdtemp(prefix="hearthguard-web-test-")
    server = serve(web)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    driver = browser(Path(work) / "profile")
    try:
        # A first visit (nothing cached): the start scene's first frame, then a finger on the
        # consent dialog's Yes button, which starts the audio and is stored.
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        driver.get(f"{base}/hearthguard.html")
        first = wait_for(driver, "return window.Module && Module.hgFirstFrameMs", 120)
        seconds = first / 1000.0 if first else None
        loaded = driver.execute_script("return Module.hgDataReadMs") / 1000.0 if first else 0
        results.check(seconds is not None and seconds < FIRST_FRAME_BUDGET_S, "start to the first frame",
                      f"{seconds:.2f} s, the files loaded after {loaded:.2f} s (budget {FIRST_FRAME_BUDGET_S} s)"
                      if seconds else "no frame")
        results.check(not any("no WebGL 2" in line for line in driver.execute_script("return Module.hgOutput")),
                      "the game draws with WebGL 2")
        time.sleep(2)
        audio = "return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        # Headless Chromium lets audio start unasked; a phone's browser keeps it suspended
        # until a gesture, which is what the page must answer.
        driver.execute_script("if (Module.SDL2 && Module.SDL2.audioContext) Module.SDL2.audioContext.suspend();")
        wait_for(driver, "return Module.SDL2.audioContext.state === 'suspended'", 10)
        before = driver.execute_script(audio)
        left, top, width, height = driver.execute_script(
            "var r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
        # The Yes button's centre, as a fraction of the canvas (content/ui's consent layout).
        point = {"x": left + width * 0.313, "y": top + height * 0.645}
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        time.sleep(0.2)
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        time.sleep(1)
        after = driver.execute_script(audio)
        results.check(before == "suspended" and after == "running", "audio starts on the first touch",
                      f"{before} before, {after} after")
        driver.save_screenshot(str(web / "browser-after-touch.png"))
        wait_for(driver, "return Module.hgDataKept()", 30)
        code, lines = run_page(driver, base, "run=tests/web/store_kept.scn")
        results.check(code == 0, "a tap on the consent dialog's Yes is stored and kept across a reload",
                      lines[-1] if lines else "nothing printed")

        for stem in HEADLESS_SCENARIOS:
            scenario = f"tests/scenarios/{stem}.scn"
            started = time.monotonic()
            code, lines = run_page(driver, base, f"run={scenario}&fresh=1")
            seconds = time.monotonic() - started
            expected_code, expected = desktop_lines(desktop, scenario, work)
            closing = lines[-1] if lines else "nothing printed"
            results.check(code == 0 and code == expected_code, f"{stem} in the browser",
                          f"{closing} ({seconds:.1f} s)")
            results.check(lines == expected, f"{stem} prints what the desktop build prints",
                          "" if lines == expected else first_difference(lines, expected))

        for stem, expect in SCREENSHOTS:
            code, lines = run_page(driver, base, f"run=tests/scenarios/{stem}.scn&window=1024x576&fresh=1")
            if not results.check(code == 0, f"{stem} in the canvas", lines[-1] if lines else "nothing printed"):
                continue
            picture = driver.execute_script(
                f"var b = FS.readFile('/data/{stem}.png'); var s = '';"
                "for (var i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));"
                "return btoa(s);")
            shot = Path(work) / f"{stem}.png"
            shot.write_bytes(base64.b64decode(picture))
            checked = subprocess.run([str(desktop / "tests" / "png_check"), str(shot),
                                      str(ROOT / f"tests/platform/render/gl/{expect}.expect")],
                                     capture_output=True, text=True)
            results.check(checked.returncode == 0, f"{stem}.png shows what {expect}.expect says",
                          (checked.stdout + checked.stderr).strip().replace("\n", "; ") or str(shot))

        code, lines = run_page(driver, base, "run=tests/web/store_write.scn")
        results.check(code == 0, "a value is stored", lines[-1] if lines else "nothing printed")
        code, lines = run_page(driver, base, "run=tests/web/store_kept.scn")
        results.check(code == 0, "the stored value is there after a reload", lines[-1] if lines else "nothing printed")
        driver.execute_script("FS.writeFile('/data/prefs.db', 'not a store: '.repeat(400));"
                              "try { FS.unlink('/data/prefs.db-wal'); } catch (e) {}"
                              "Module.hgKeepDataFolder();")
        wait_for(driver, "return Module.hgDataKept()", 30)
        code, lines = run_page(driver, base, "run=tests/web/store_damaged.scn")
        aside = driver.execute_script("return FS.analyzePath('/data/prefs.db.damaged-1').exists")
        results.check(code == 0 and aside, "a damaged store is moved aside and a fresh one used",
                      (lines[-1] if lines else "nothing printed") + ("" if aside else "; no prefs.db.damaged-1"))

    finally:
        driver.quit()
        server.shutdown()

    files = ["hearthguard.html", "hearthguard.js", "hearthguard.wasm", "hearthguard.data"]
    size = sum(len(gzip.compress((web / f).read_bytes(), 9)) for f in files) / 1e6
    results.check(size < DOWNLOAD_BUDGET_MB, "download size, compressed", f"{size:.1f} MB (budget {DOWNLOAD_BUDGET_MB} MB)")
    print(f"{results.passed} passed, {results.failed} failed")
    return 0 if results.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
