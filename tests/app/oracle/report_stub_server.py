#!/usr/bin/python3
"""A stand-in for the error-report service on 127.0.0.1 for the uploader tests.

Usage: report_stub_server.py CONFIG LOG

Listens on 127.0.0.1 on a free port and prints "PORT <n>" on a line. Every
POST is answered from CONFIG (JSON, read again for each request, so a test
may change it between requests):

  {"accept": {"status": 200, "body": "...", "delay_ms": 0},   accept checks
   "upload": {"status": 200, "body": "...", "delay_ms": 0},   report uploads
   "headers": {"Retry-After": " 120 "},                       added to answers
   "rules": [{"contains": "boom", "status": 500, "times": 1}]}
                      the first `times` uploads whose content holds `contains`

and logged as one JSON line in LOG: the path, the headers, the raw body in
base64, the member names in the order Python's json reads them (null when
the body is no JSON object), the "content" member and the time.
The server ends when its standard input closes.
"""

import base64
import http.server
import json
import sys
import threading
import time

CONFIG, LOG = sys.argv[1], sys.argv[2]
lock = threading.Lock()
rule_hits = {}


def answer_for(parsed):
    with open(CONFIG, encoding="utf-8") as f:
        config = json.load(f)
    extra = config.get("headers", {})
    if isinstance(parsed, dict) and parsed.get("accept_check") is True:
        return config.get("accept", {}), extra
    content = parsed.get("content", "") if isinstance(parsed, dict) else ""
    for i, rule in enumerate(config.get("rules", [])):
        if rule["contains"] in content:
            with lock:
                hits = rule_hits.get(i, 0)
                if hits < rule.get("times", 1):
                    rule_hits[i] = hits + 1
                    return rule, extra
    return config.get("upload", {}), extra


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        try:
            parsed = json.loads(raw.decode("utf-8"))
        except ValueError:
            parsed = None
        entry = {
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "raw": base64.b64encode(raw).decode("ascii"),
            "keys": list(parsed.keys()) if isinstance(parsed, dict) else None,
            "content": parsed.get("content") if isinstance(parsed, dict) else None,
            "device_id": parsed.get("device_id") if isinstance(parsed, dict) else None,
            "time": time.monotonic(),
        }
        with lock:
            with open(LOG, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")
        spec, extra = answer_for(parsed)
        delay = spec.get("delay_ms", 0)
        if delay:
            time.sleep(delay / 1000.0)
        body = spec.get("body", "").encode("utf-8")
        try:
            self.send_response(spec.get("status", 200))
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            for name, value in extra.items():
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
