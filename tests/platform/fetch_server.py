#!/usr/bin/python3
"""An HTTP or HTTPS server on 127.0.0.1 for the transfer tests.

fetch_server.py FOLDER [--tls CERT KEY]: serves the files of FOLDER under
/files/NAME, and these answers of its own:
  /missing          404
  /truncated        Content-Length 1000, 10 bytes sent, then the connection closes
  /huge             a 50 MB body with its Content-Length
  /huge-unsized     a 50 MB body with no Content-Length (ends at the close)
  /stall            headers and 5 bytes of a 100-byte body, then silence
  /drip             a 100-byte body sent one byte at a time, 10 ms apart
  /loop             a redirect to itself
  /chain/N          a redirect to /chain/N-1; /chain/1 to /files/good.txt
  /to-http          a redirect to http://127.0.0.1:PORT/files/good.txt
Prints the port on its first line of output once it listens.
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, status, length=None, extra=()):
        self.send_response(status)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()

    def redirect(self, where):
        self.head(302, 0, [("Location", where)])

    def do_GET(self):
        path = self.path
        try:
            if path.startswith("/files/"):
                name = os.path.basename(path[len("/files/"):])
                try:
                    with open(os.path.join(self.server.folder, name), "rb") as f:
                        body = f.read()
                except OSError:
                    self.head(404, 0)
                    return
                self.head(200, len(body))
                self.wfile.write(body)
            elif path == "/missing":
                self.head(404, 9)
                self.wfile.write(b"not here\n")
            elif path == "/truncated":
                self.head(200, 1000)
                self.wfile.write(b"0123456789")
                self.wfile.flush()
                self.close_connection = True
            elif path in ("/huge", "/huge-unsized"):
                size = 50 * 1024 * 1024
                if path == "/huge":
                    self.head(200, size)
                else:
                    self.send_response(200)
                    self.send_header("Connection", "close")
                    self.end_headers()
                    self.close_connection = True
                chunk = b"x" * 65536
                for _ in range(size // len(chunk)):
                    self.wfile.write(chunk)
            elif path == "/stall":
                self.head(200, 100)
                self.wfile.write(b"12345")
                self.wfile.flush()
                self.server.release.wait()
            elif path == "/drip":
                self.head(200, 100)
                for _ in range(100):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.01)
            elif path == "/loop":
                self.redirect("/loop")
            elif path.startswith("/chain/"):
                n = int(path[len("/chain/"):])
                self.redirect("/chain/%d" % (n - 1) if n > 1 else "/files/good.txt")
            elif path == "/to-http":
                self.redirect("http://127.0.0.1:%d/files/good.txt" % self.server.server_address[1])
            else:
                self.head(404, 0)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    folder = sys.argv[1]
    server = Server(("127.0.0.1", 0), Handler)
    server.folder = folder
    server.release = threading.Event()
    if len(sys.argv) >= 5 and sys.argv[2] == "--tls":
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = ctx.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
