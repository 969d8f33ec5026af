#!/usr/bin/env python3
"""Serves the browser page's folder on 127.0.0.1 the way a real host should: each file's brotli
(.br) or gzip (.gz) copy, made by the build, with the matching Content-Encoding when the browser
accepts it, the right types for WebAssembly and the manifest, and the page and its service worker
always checked for a new version.
    python3 scripts/serve_page.py FOLDER PORT     (PORT 0: any free port, printed)
"""
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}
# The page and the service worker are looked at on every visit: they name the version to run; the
# script token changes with every run.
ALWAYS_CHECKED = {"bedlam.html", "service-worker.js", "script-token"}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) or not os.path.isfile(path):
            return super().send_head()
        accepted = self.headers.get("Accept-Encoding", "")
        body, encoding = path, None
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in [a.split(";")[0].strip() for a in accepted.split(",")] and os.path.isfile(path + suffix):
                body, encoding = path + suffix, name
                break
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache" if os.path.basename(path) in ALWAYS_CHECKED else "max-age=3600")
        self.end_headers()
        return f


    def log_message(self, format, *args):
        if os.environ.get("BEDLAM_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: PageHandler(*a, directory=folder, **k)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        # Port 0 takes a free one: the line below says which.
        print(f"serve_page: http://127.0.0.1:{server.server_address[1]}/bedlam.html", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
