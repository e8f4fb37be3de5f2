#!/usr/bin/env python3
"""Makes the web page's folder of static files: the page's HTML, CSS and script, and its engine,
the Emscripten runtime with the WebAssembly embedded as base64 inside the engine's function, so
that the page opens from a folder (file://) as from a server and fetches nothing; with the
licence and the notices of what the WebAssembly holds.

  make_site.py --runtime d88web.js --wasm d88web.wasm --page web/ --licence LICENSE
               --version 1.0.0 --out site/
"""
import argparse
import base64
import pathlib
import shutil

RUNTIME_MARK = "/* the runtime */"
WASM_MARK = "/* the WebAssembly */"
VERSION_MARK = "@VERSION@"

# What the WebAssembly holds besides the project's own code, with its notices as Debian's
# Emscripten ships them.
NOTICES = [
    ("The Emscripten runtime and the libraries it compiles in (libc++, libc++abi, "
     "compiler-rt, dlmalloc), as Debian's emscripten package states them",
     "/usr/share/doc/emscripten/copyright"),
    ("musl, the C library compiled in", "/usr/share/emscripten/system/lib/libc/musl/COPYRIGHT"),
]


def main():
    parser = argparse.ArgumentParser()
    for name in ("runtime", "wasm", "page", "licence", "version", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    page = pathlib.Path(args.page)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)

    engine = (page / "core.js").read_text(encoding="utf-8")
    runtime = pathlib.Path(args.runtime).read_text(encoding="utf-8")
    wasm = base64.b64encode(pathlib.Path(args.wasm).read_bytes()).decode("ascii")
    for mark in (RUNTIME_MARK, WASM_MARK):
        if engine.count(mark) != 1:
            raise SystemExit(f"make_site.py: core.js must hold {mark} once")
    engine = engine.replace(RUNTIME_MARK, runtime).replace(WASM_MARK, wasm)
    (out / "engine.js").write_text(engine, encoding="utf-8")

    for name in ("index.html", "style.css", "page.js"):
        text = (page / name).read_text(encoding="utf-8").replace(VERSION_MARK, args.version)
        (out / name).write_text(text, encoding="utf-8")

    shutil.copyfile(args.licence, out / "LICENSE.txt")
    with open(out / "NOTICES.txt", "w", encoding="utf-8") as notices:
        notices.write("The page's WebAssembly is d88extract's own code compiled by Emscripten, "
                      "with these parts of Emscripten in it.\n")
        for what, path in NOTICES:
            notices.write("\n" + "=" * 78 + "\n" + what + ":\n\n")
            notices.write(pathlib.Path(path).read_text(encoding="utf-8", errors="replace"))


if __name__ == "__main__":
    main()
