#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for the HTTP client's tests, with a throw-away certificate.

    https_test_server.py DIR

Writes DIR/cert.pem (self-signed for 127.0.0.1, the client's trusted authority in the tests)
and DIR/key.pem, then prints "<https port> <proxy port>" on one line and serves until killed.
The proxy port is a plain HTTP proxy that only tunnels (CONNECT) to the HTTPS port.

    GET /bytes?n=N&piece=P&pause=MS  N pattern bytes (i % 251), written P at a time; with
                                     &length=none without a length (the connection's end ends it)
    GET /stall?first=F               headers promising 100000 bytes, F bytes (100), then silence
    GET /status?code=C               answer C with a short error page
    GET|POST /echo                   the method, agent, content type and body as lines
    POST /account/lookup.asp         the account page as DIR/lookup.json says (below)

DIR/lookup.json, written by the test before it asks: {"status": C (200), "body": TEXT (""),
"repeat": N (1, the body N times), "stall": true (headers promising more, the body, then
silence), "unsized": true (no length: the connection's end ends the body), "trickle": MS (the
body a byte at a time, MS apart)}. Each lookup's form body is appended to DIR/lookup.requests as
one line.
"""
import http.server
import json
import os
import select
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse


def make_certificate(directory):
    cert, key = os.path.join(directory, "cert.pem"), os.path.join(directory, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body, length=None):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def unsized(self, code):
        """Headers without a length: the body ends where the connection does."""
        self.send_response(code)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def send_slowly(self, body, piece, pause):
        """The body piece by piece; a client that has gone away ends it."""
        try:
            for start in range(0, len(body), piece):
                self.wfile.write(body[start:start + piece])
                time.sleep(pause)
        except OSError:
            self.close_connection = True

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = {k: v[0] for k, v in urllib.parse.parse_qs(url.query).items()}
        if url.path == "/bytes":
            n, piece = int(query.get("n", 0)), int(query.get("piece", 4096))
            pause = int(query.get("pause", 0)) / 1000.0
            body = bytes(i % 251 for i in range(n))
            if query.get("length") == "none":
                self.unsized(200)
            else:
                self.answer(200, b"", n)
            self.send_slowly(body, piece, pause)
        elif url.path == "/stall":
            self.answer(200, b"s" * int(query.get("first", 100)), 100000)
            time.sleep(120)
        elif url.path == "/status":
            self.answer(int(query.get("code", 500)), b"<html>error page</html>")
        elif url.path == "/echo":
            self.echo(b"")
        else:
            self.answer(404, b"")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if urllib.parse.urlparse(self.path).path == "/account/lookup.asp":
            self.account_page(body)
        else:
            self.echo(body)

    def account_page(self, form):
        with open(os.path.join(self.server.directory, "lookup.requests"), "ab") as requests:
            requests.write(form + b"\n")
        with open(os.path.join(self.server.directory, "lookup.json"), encoding="utf-8") as f:
            control = json.load(f)
        body = control.get("body", "").encode() * control.get("repeat", 1)
        if control.get("stall"):
            self.answer(200, body, len(body) + 100000)
            time.sleep(120)
        elif control.get("unsized"):
            self.unsized(control.get("status", 200))
            self.send_slowly(body, 4096, 0)
        elif control.get("trickle"):
            self.answer(control.get("status", 200), b"", len(body))
            self.send_slowly(body, 1, control["trickle"] / 1000.0)
        else:
            self.answer(control.get("status", 200), body)

    def echo(self, body):
        lines = [f"method={self.command}", f"agent={self.headers.get('User-Agent')}",
                 f"type={self.headers.get('Content-Type')}", f"path={self.path}"]
        self.answer(200, ("\n".join(lines) + "\nbody=").encode() + body)


class Proxy(http.server.BaseHTTPRequestHandler):
    target = None

    def log_message(self, *args):
        pass

    def do_CONNECT(self):
        if self.path != "127.0.0.1:%d" % self.target:
            self.send_error(403)
            return
        upstream = socket.create_connection(("127.0.0.1", self.target))
        self.send_response(200, "Connection established")
        self.end_headers()
        ends = [self.connection, upstream]
        while True:
            for end in select.select(ends, [], [], 60)[0]:
                data = end.recv(65536)
                if not data:
                    return
                (upstream if end is self.connection else self.connection).sendall(data)


def main():
    cert, key = make_certificate(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.directory = sys.argv[1]
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    Proxy.target = server.server_address[1]
    proxy = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
    proxy.daemon_threads = True
    threading.Thread(target=proxy.serve_forever, daemon=True).start()
    print(server.server_address[1], proxy.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
