"""Static web server of the demo website: serves site/files on 127.0.0.1.

The website's pages have .php addresses (registration, recharge); here they are plain HTML
files, so .php is served as HTML. Product thumbnails are stored as "<picture>-pro_thumb".
"""
import argparse
import functools
import http.server


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".php": "text/html; charset=utf-8",
        ".html": "text/html; charset=utf-8",
    }

    def guess_type(self, path):
        if str(path).endswith("-pro_thumb"):
            return "image/jpeg"
        return super().guess_type(path)

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--directory", required=True)
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
