#!/usr/bin/env python3
"""Assembles the web site: index.html with the module, the scripts and the
style inlined (one file that works alone, even from file://; the wasm as
base64 in a data block that the loader compiles as soon as it is parsed), its
Content-Security-Policy allowing exactly those inline parts by their hashes,
and beside it the service worker (its cache named after its scope and the
page's hash), the manifest and the icons, drawn here."""

import argparse
import base64
import hashlib
import pathlib
import shutil
import struct
import zlib

# The window's colours: the surface and the heading's yellow.
BACKGROUND = (0, 12, 28)
YELLOW = (255, 255, 0)
OLIVE = (128, 128, 0)


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def png(size):
    """A square icon: the window's surface with a yellow flask of olive liquid."""
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            neck = abs(u - 0.5) < 0.08 and 0.18 < v < 0.45
            # The flask's body widens from the neck to the base.
            half = 0.08 + (v - 0.45) * 0.75
            body = 0.45 <= v < 0.82 and abs(u - 0.5) < half
            rim = 0.15 < v <= 0.19 and abs(u - 0.5) < 0.13
            if body and v > 0.6:
                colour = OLIVE
            elif neck or body or rim:
                colour = YELLOW
            else:
                colour = BACKGROUND
            row += bytes(colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", required=True, type=pathlib.Path)
    parser.add_argument("--wasm", required=True, type=pathlib.Path)
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--site", required=True, type=pathlib.Path)
    args = parser.parse_args()
    source, site = args.source, args.site
    site.mkdir(parents=True, exist_ok=True)

    style = (source / "page.css").read_text()
    wasm = base64.b64encode(args.wasm.read_bytes()).decode()
    loader = (source / "module_loader.js").read_text()
    script = "\n".join([args.module.read_text()] + [
        (source / name).read_text() for name in ("calculator.js", "results.js", "table.js", "page.js")])
    # None may end its own element early.
    assert all("</script" not in text.lower() for text in (loader, script))
    assert "</style" not in style.lower()
    policy = "; ".join([
        "default-src 'none'",
        f"script-src {sha256(loader)} {sha256(script)} 'wasm-unsafe-eval'",
        f"style-src {sha256(style)}",
        "img-src 'self' data:",
        "manifest-src 'self'",
        "worker-src 'self'",
        "connect-src 'self'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    page = (source / "index.html").read_text()
    # The tab's icon inline too, so that the page alone asks for no file.
    icon = "data:image/png;base64," + base64.b64encode(png(32)).decode()
    for mark, text in (("@POLICY@", policy), ("@STYLE@", style), ("@ICON@", icon),
                       ("@WASM@", wasm), ("@LOADER@", loader), ("@SCRIPT@", script)):
        assert page.count(mark) == 1, mark
        page = page.replace(mark, text)
    (site / "index.html").write_text(page)

    version = hashlib.sha256(page.encode()).hexdigest()[:16]
    worker = (source / "sw.js").read_text()
    assert worker.count("@VERSION@") == 1
    (site / "sw.js").write_text(worker.replace("@VERSION@", version))
    shutil.copyfile(source / "manifest.webmanifest", site / "manifest.webmanifest")
    for size in (192, 512):
        (site / f"icon-{size}.png").write_bytes(png(size))


if __name__ == "__main__":
    main()
