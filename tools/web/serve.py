#!/usr/bin/env python3
"""Serves the web build (build/web) and prints the address to open.

Usage: serve.py BUILD_DIR [--host ADDRESS] [--port PORT]
The host is 127.0.0.1 unless given: --host 0.0.0.0 lets a phone on the same network
open the game at this computer's address.
"""
import argparse
import functools
import http.server


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}


def main():
    parser = argparse.ArgumentParser(description="Serves the web build of Hearthguard.")
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.folder)
    with http.server.ThreadingHTTPServer((args.host, args.port), handler) as server:
        shown = "127.0.0.1" if args.host in ("0.0.0.0", "") else args.host
        print(f"Open http://{shown}:{server.server_address[1]}/hearthguard.html (Ctrl-C stops the server).", flush=True)
        if args.host == "0.0.0.0":
            print("On a phone on the same network, use this computer's address instead of 127.0.0.1.", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
