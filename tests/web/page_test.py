#!/usr/bin/python3
"""The web page in Debian's headless Chromium, driven by WebDriver (Debian's chromium-driver and
python3-selenium), served from a local server on the loopback address and opened from file://,
its engine in a worker and in the page, at a desktop's width (1280 x 900) and a phone's (390 x
844). It opens the sample, a damaged image, a FAT12 image, an image of 4,096 files and a file
that is no image through the file input, one after another, and holds the page to the programs:

- each new image's heading comes into view and takes the focus;
- its rows say what `d88 info --json` says, names shown as the command line shows them;
- its zip holds d88 extract's folder under the folder d88 extract names, with PROBLEMS.txt holding
  what d88 extract says on standard error, and a comment saying so; its progress stands in view
  while it is made, and the focus comes back to its button;
- a file saved alone is named with its disk and folders, distinct for every entry; an unreadable
  file's cell says why nothing is saved;
- a file's text and hex views hold the bytes `d88 extract -p` writes (its text decoded from code
  page 932, control bytes as \\xNN); a file cut short says where its bytes end;
- finding (case ignored), sorting and the FAT12 tree, keyboard alone (Tab, Enter, Space);
- "Clear" removes the images; no element is wider than a phone's view;
- no request goes beyond the page's own files, no breach of its Content-Security-Policy, no
  console error. A screenshot of each state stays beside the test's log.

  page_test.py --site DIR --d88 PATH --make-images PATH --sample PATH --out DIR
"""
import argparse
import functools
import http.server
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

sys.path.insert(0, "/usr/lib/python3/dist-packages")  # Debian's selenium
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

PAGE_FILES = {"index.html", "style.css", "engine.js", "page.js"}
# The page's policy, which lets it load nothing but its own files and send nothing anywhere.
POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
          "img-src 'self' data: blob:; worker-src blob:; connect-src 'none'; base-uri 'none'; "
          "form-action 'none'")
WAIT = 60  # seconds for anything the page does with these small images
WIDTHS = {"desktop": (1280, 900), "phone": (390, 844)}


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_for(what, probe, seconds=WAIT):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"waited {seconds} s for {what}")


class Native:
    """What the native d88 says and writes of an image, run beside it as a user runs it."""

    def __init__(self, d88, scratch):
        self.d88 = d88
        self.scratch = pathlib.Path(scratch)

    def run(self, image, *arguments):
        return subprocess.run([self.d88, *arguments, image.name], capture_output=True,
                              cwd=image.parent, env={**os.environ, "LC_ALL": "C.UTF-8"},
                              check=False)

    def report(self, image):
        return json.loads(self.run(image, "info", "--json").stdout.decode("utf-8"))

    def extraction(self, image):
        """The folder d88 extract makes for the image beside it, its files and folders, and what
        it said on standard error."""
        here = self.scratch / "native"
        shutil.rmtree(here, ignore_errors=True)
        here.mkdir()
        shutil.copyfile(image, here / image.name)
        said = self.run(here / image.name, "extract", "-q").stderr.decode("utf-8")
        made = [path for path in here.iterdir() if path.is_dir()]
        top = made[0].name if made else None
        entries = {}
        for path in sorted(made[0].rglob("*")) if made else []:
            name = path.relative_to(made[0]).as_posix()
            entries[name + "/" if path.is_dir() else name] = (
                b"" if path.is_dir() else path.read_bytes())
        return top, entries, said

    def contents(self, image, path):
        """The bytes d88 extract -p writes of the entry at path."""
        escaped = re.sub(r"([*?\[\\])", r"\\\1", path)
        return self.run(image, "extract", "-p", "-e", escaped).stdout


def shown(name):
    """A name as the command line shows it in a UTF-8 locale: control bytes as \\xNN."""
    return re.sub(r"[\x00-\x1f\x7f]", lambda m: f"\\x{ord(m.group()):02X}", name)


def text_of(data):
    """A file's bytes as a person reads them: code page 932, every line end one, every other
    control byte and every byte of no character as \\xNN."""
    out, i = [], 0
    while i < len(data):
        byte = data[i]
        if byte == 0x0D:
            out.append("\n")
            i += 2 if data[i + 1:i + 2] == b"\n" else 1
            continue
        if byte == 0x0A:
            out.append("\n")
        elif byte < 0x20 or byte == 0x7F:
            out.append(f"\\x{byte:02X}")
        elif byte < 0x80:
            out.append(chr(byte))
        else:
            for length in (2, 1):
                try:
                    character = data[i:i + length].decode("cp932")
                except UnicodeDecodeError:
                    continue
                # Python's code page gives bytes of no character, and the area of characters
                # users defined, places of their own.
                if "\x80" <= character <= "\x9f" or "\ue000" <= character <= "\uf8ff":
                    continue
                out.append(character)
                i += length
                break
            else:
                out.append(f"\\x{byte:02X}")
                i += 1
            continue
        i += 1
    return "".join(out)


def hex_of(data):
    lines = []
    for at in range(0, len(data), 16):
        row = data[at:at + 16]
        digits = " ".join(f"{b:02x}" for b in row).ljust(47)
        characters = "".join(chr(b) if 0x20 <= b < 0x7F else "." for b in row)
        lines.append(f"{at:08x}  {digits}  {characters}")
    return "\n".join(lines)


def status_text(file):
    text = file["status"]
    if text == "short":
        text = f"short: {file['bytesReadable']} of {file['size']} bytes"
    if file.get("stop"):
        text += f"; {file['stop']['text']}"
    if file.get("sameNameAs"):
        same = file["sameNameAs"]
        text += f"; same name as disk {same['disk']} entry {same['file']}"
    for warning in file.get("warnings", []):
        text += f"; {warning['text']}"
    return text


def expected_rows(report):
    rows = []
    for disk in report["disks"]:
        for index, file in enumerate(disk["files"]):
            name = shown(file["name"])
            if "kind" in file:  # an entry of a tree shows its own name under its folder
                name = name.rstrip("/").rsplit("/", 1)[-1] + ("/" if file["kind"] == "folder" else "")
            known = file.get("size") is not None
            size = "" if file.get("kind") == "folder" else f"{file['size']:,}" if known else "-"
            if file["path"] is not None:
                saved = file["path"]
            elif file["status"] == "unreadable":
                saved = "nothing saved: no byte of it can be read"
            else:
                saved = "not saved"
            rows.append([str(disk["index"]), str(index), name, size, status_text(file), saved])
    return rows


def shown_rows(section):
    return section.parent.execute_script("""
        return Array.from(arguments[0].querySelectorAll("tr[data-disk]")).map((row) => {
          const cells = Array.from(row.cells, (cell) => cell.textContent);
          return [row.dataset.disk, row.dataset.file, cells[0], cells[1], cells[3], cells[4]];
        });""", section)


def empty(folder):
    for path in pathlib.Path(folder).iterdir():
        path.unlink()


def downloaded(folder, name):
    path = pathlib.Path(folder) / name
    partial = list(pathlib.Path(folder).glob("*.crdownload"))
    return path if path.exists() and not partial else None


class Site(http.server.SimpleHTTPRequestHandler):
    requested = []

    def log_message(self, *args):
        Site.requested.append(self.path)


def start_browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,900",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    return driver


def requests_of(driver):
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def set_width(driver, width):
    """Sets the viewport itself to the width asked, whatever the window's frame takes."""
    w, h = WIDTHS[width]
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": w, "height": h, "deviceScaleFactor": 1,
                            "mobile": width == "phone"})


def in_view(driver, element):
    return driver.execute_script("""
        const box = arguments[0].getBoundingClientRect();
        return box.height > 0 && box.top >= -1 && box.bottom <= innerHeight + 1;""", element)


def focused(driver):
    return driver.execute_script("return document.activeElement")


def click(driver, element):
    """Clicks an element brought to the middle of the view, clear of an image's tools, which stay
    at the top."""
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", element)
    element.click()


class PageRun:
    def __init__(self, driver, arguments, native, scratch, label, width):
        self.driver = driver
        self.arguments = arguments
        self.native = native
        self.label = f"{label}-{width}"
        self.width = width
        self.downloads = pathlib.Path(scratch) / "downloads"
        self.out = pathlib.Path(arguments.out)

    def shot(self, state):
        self.driver.save_screenshot(str(self.out / f"page-{self.label}-{state}.png"))

    def fail(self, condition, what):
        check(condition, f"{self.label}: {what}")

    def open(self, image):
        """Opens one image through the file input; its section."""
        driver = self.driver
        before = len(driver.find_elements(By.CSS_SELECTOR, "section.image"))
        driver.find_element(By.ID, "images").send_keys(str(image))
        sections = wait_for(f"{image.name}'s section", lambda: (
            len(found := driver.find_elements(By.CSS_SELECTOR, "section.image")) == before + 1
            and found))
        section = sections[-1]
        wait_for(f"{image.name}'s report", lambda: section.find_elements(
            By.CSS_SELECTOR, "p[class^=verdict-]"))
        heading = section.find_element(By.TAG_NAME, "h2")
        self.fail(heading.text == image.name, f"the heading of {image.name}")
        self.fail(in_view(driver, heading), f"{image.name}'s heading is out of view when opened")
        self.fail(focused(driver) == heading, f"{image.name}'s heading has not the focus")
        return section

    def rows_agree(self, image, section, report):
        expected = expected_rows(report)
        got = shown_rows(section)
        self.fail(got == expected, f"{image.name}'s rows:\n{got}\nbut d88 info says\n{expected}")

    def zip_agrees(self, image, section, report):
        stem, written, said = self.native.extraction(image)
        zip_name = stem + ".zip"
        empty(self.downloads)
        button = section.find_element(By.CSS_SELECTOR, "button.save-all")
        button.click()
        progress = section.find_element(By.CSS_SELECTOR, "p.progress")
        # The image's own progress stands in view while its zip is made.
        seen = []
        def made():
            # Looked at in one go: the progress may end between two looks.
            where = self.driver.execute_script("""
                const element = arguments[0];
                if (element.hidden) return "hidden";
                const box = element.getBoundingClientRect();
                return box.top >= -1 && box.bottom <= innerHeight + 1 ? "in view"
                                                                 : `at ${box.top}-${box.bottom}`;
                """, progress)
            self.fail(where in ("hidden", "in view"), f"{zip_name}'s progress is {where}")
            if where == "in view":
                seen.append(True)
            return downloaded(self.downloads, zip_name)
        archive = wait_for(zip_name, made)
        if image.name == "many-files.d88":
            self.fail(seen, f"no progress was seen while {zip_name} was made")
        wait_for("the focus back on the zip's button", lambda: focused(self.driver) == button)
        with zipfile.ZipFile(archive) as zipped:
            self.fail(zipped.testzip() is None, f"{zip_name} is sound")
            saved = {info.filename: zipped.read(info) for info in zipped.infolist()}
            comment = zipped.comment.decode("utf-8")
        expected = {f"{stem}/": b""}
        expected.update({f"{stem}/{name}": data for name, data in written.items()})
        if said:
            expected[f"{stem}/PROBLEMS.txt"] = said.encode("utf-8")
            self.fail("PROBLEMS.txt" in comment, f"{zip_name}'s comment: {comment!r}")
        else:
            self.fail(comment == "", f"{zip_name}'s comment: {comment!r}, its problems: "
                                     f"{saved.get(stem + '/PROBLEMS.txt', b'').decode()}")
        self.fail(saved == expected, f"{zip_name} holds {sorted(saved)}, d88 extract writes "
                                     f"{sorted(expected)}, or their bytes differ")
        self.fail(progress.get_attribute("hidden") is not None, "the progress stays")
        return written

    def one_file(self, image, section, written):
        button = section.find_element(By.CSS_SELECTOR, "tr[data-status='ok'] button.save")
        row = button.find_element(By.XPATH, "./ancestor::tr")
        path = row.get_attribute("data-path")
        name = path.replace("/", "-")
        empty(self.downloads)
        button.click()
        alone = wait_for(name, lambda: downloaded(self.downloads, name))
        self.fail(alone.read_bytes() == written[path], f"{name} saved alone")
        paths = [p for p in self.driver.execute_script(
            "return Array.from(arguments[0].querySelectorAll('tr[data-path]'), "
            "(r) => r.dataset.path)", section) if p]
        names = [p.rstrip("/").replace("/", "-") for p in paths]
        self.fail(len(set(names)) == len(names), f"files saved alone share names: {names}")

    def look(self, image, section, path, report):
        """Opens a file's view, keyboard alone, and holds it to d88 extract -p."""
        driver = self.driver
        row = section.find_element(By.CSS_SELECTOR, f"tr[data-path='{path}']")
        name_button = row.find_element(By.CSS_SELECTOR, "button.open-file")
        driver.execute_script("arguments[0].focus()", name_button)
        focused(driver).send_keys(Keys.ENTER)
        viewer = wait_for("the file's view", lambda: section.find_elements(
            By.CSS_SELECTOR, ".viewer pre[data-view]"))[0]
        data = self.native.contents(image, path)
        text = viewer.get_attribute("textContent")
        self.fail(text == text_of(data), f"{path}'s text view:\n{text!r}\nfor\n{text_of(data)!r}")
        hex_button = section.find_element(By.XPATH, ".//section[@class='viewer']//button[.='Hex']")
        driver.execute_script("arguments[0].focus()", hex_button)
        focused(driver).send_keys(Keys.SPACE)
        wait_for("the hex view", lambda: viewer.get_attribute("data-view") == "hex")
        self.fail(viewer.get_attribute("textContent") == hex_of(data), f"{path}'s hex view")
        self.shot("file-view")
        entry = next(f for d in report["disks"] for f in d["files"] if f["path"] == path)
        end = section.find_element(By.CSS_SELECTOR, ".viewer .bytes-end").text
        if entry["status"] == "short":
            self.fail("The bytes end here" in end and entry["stop"]["text"] in end,
                      f"{path}'s view says where its bytes end: {end!r}")
        # The file's sectors light up on its disk's map.
        number = [f for d in report["disks"] for f in d["files"]].index(entry)
        disk = path.split("/")[0][4:] if path.startswith("disk") else "0"
        lit = driver.execute_script(
            "return Array.from(arguments[0].querySelectorAll("
            "`section.disk[data-disk='${arguments[1]}'] rect.lit`), (r) => r.dataset.entry)",
            section, str(int(disk)))
        first_of_disk = sum(len(d["files"]) for d in report["disks"][:int(disk)])
        self.fail(lit and set(lit) == {str(number - first_of_disk)},
                  f"{path}'s sectors lit on the map: {lit}")
        section.find_element(By.XPATH, ".//section[@class='viewer']//button[.='Close']").click()

    def find_and_sort(self, section, report):
        driver = self.driver
        files = [f for d in report["disks"] for f in d["files"] if f.get("kind") != "folder"]
        box = section.find_element(By.CSS_SELECTOR, "input.filter")
        # Tab goes from the zip's button to the filter; case is ignored there: lower-case letters
        # find upper-case names.
        driver.execute_script("arguments[0].focus()",
                              section.find_element(By.CSS_SELECTOR, "button.save-all"))
        focused(driver).send_keys(Keys.TAB)
        self.fail(focused(driver) == box, "Tab from the zip's button reaches the filter")
        focused(driver).send_keys("d1f1")
        wanted = [f for f in files if "D1F1" in f["name"] or "D1F1" in (f["path"] or "").upper()]
        count = section.find_element(By.CSS_SELECTOR, ".count")
        expected = f"{len(wanted):,} of {len(files):,} files"
        wait_for(f"the count {expected}", lambda: count.text == expected)
        visible = driver.execute_script(
            "return Array.from(arguments[0].querySelectorAll('tr[data-disk]')).filter("
            "(r) => !r.hidden).length", section)
        self.fail(visible == len(wanted), f"{visible} rows shown for {len(wanted)} found")
        # A disk where nothing is found stands aside.
        disks = driver.execute_script(
            "return Array.from(arguments[0].querySelectorAll('section.disk')).filter("
            "(d) => !d.hidden).length", section)
        holding = len({d["index"] for d in report["disks"] for f in d["files"] if f in wanted})
        self.fail(disks == holding, f"{disks} disks shown, {holding} hold what is found")
        took = driver.execute_script("return window.d88Page.lastFilterMs")
        print(f"{self.label}: filtering {len(files):,} rows took {took:.0f} ms")
        self.shot("found")
        for _ in "d1f1":
            box.send_keys(Keys.BACKSPACE)
        wait_for("every file again", lambda: count.text == f"{len(files):,} files")
        # Sorting by size, then the other way.
        disk = section.find_element(By.CSS_SELECTOR, "section.disk")
        header = disk.find_element(By.XPATH, ".//th[2]/button")
        header.click()
        wait_for("sorted by size", lambda: disk.find_element(By.XPATH, ".//th[2]").get_attribute(
            "aria-sort") == "ascending")
        header.click()
        wait_for("sorted by size the other way", lambda: disk.find_element(
            By.XPATH, ".//th[2]").get_attribute("aria-sort") == "descending")
        sizes = driver.execute_script(
            "return Array.from(arguments[0].querySelectorAll('tbody tr'), "
            "(r) => r.cells[1].textContent)", disk)
        numbers = [int(s.replace(",", "")) for s in sizes if s not in ("", "-")]
        self.fail(numbers == sorted(numbers, reverse=True), f"sizes sorted: {numbers[:10]}")
        self.shot("sorted")

    def tree(self, section):
        driver = self.driver
        toggle = section.find_element(By.CSS_SELECTOR, "button.toggle")
        shown_inside = lambda: driver.execute_script(
            "const row = arguments[0].querySelector(\"tr[data-path$='NOTE.TXT']\");"
            "return row !== null && !row.hidden && row.isConnected;", section)
        self.fail(shown_inside(), "a folder's file is shown")
        driver.execute_script("arguments[0].focus()", toggle)
        focused(driver).send_keys(Keys.ENTER)
        wait_for("the folder closed", lambda: toggle.get_attribute("aria-expanded") == "false")
        self.fail(not shown_inside(), "a closed folder's file is hidden")
        self.shot("tree-closed")
        focused(driver).send_keys(Keys.SPACE)
        wait_for("the folder open", lambda: toggle.get_attribute("aria-expanded") == "true")
        self.fail(shown_inside(), "an opened folder's file is shown again")

    def maps(self, image, section, report):
        """Each disk's map against d88 info -s -j: a cell for each record of a track in storage
        order (at most 4,096), coloured by what the file system keeps there; its keys."""
        driver = self.driver
        surveyed = json.loads(self.native.run(image, "info", "-s", "-j").stdout.decode("utf-8"))
        for disk in surveyed["disks"][:2]:
            if not disk["tracks"]:
                continue
            place = section.find_element(By.CSS_SELECTOR,
                                         f"section.disk[data-disk='{disk['index']}'] details.map")
            # A file looked into before its disk's map is drawn lights up when it is.
            first = section.find_element(
                By.CSS_SELECTOR, f"tr[data-disk='{disk['index']}'] button.open-file")
            click(driver, first)
            wait_for("the file's view", lambda: section.find_elements(By.CSS_SELECTOR, ".viewer"))
            click(driver, place.find_element(By.TAG_NAME, "summary"))
            svg = wait_for("the map", lambda: place.find_elements(By.CSS_SELECTOR, "svg.map-svg"))[0]
            cells = driver.execute_script("""
                const cells = {};
                for (const rect of arguments[0].querySelectorAll("rect[data-track]")) {
                  const track = rect.dataset.track;
                  (cells[track] = cells[track] || []).push(
                      [rect.dataset.id, rect.dataset.kind, Number(rect.dataset.entry),
                       rect.getAttribute("fill")]);
                }
                return cells;""", svg)
            for track in disk["tracks"]:
                shown = [c for c in cells.get(str(track["index"]), []) if c[1] != "missing"]
                self.fail(len(shown) == min(track["records"], 4096),
                          f"{image.name} disk {disk['index']} track {track['index']}: "
                          f"{len(shown)} cells for {track['records']} records")
                ids = [",".join(str(i[k]) for k in "chrn") for i in track["ids"]]
                self.fail([c[0] for c in shown[:len(ids)]] == ids,
                          f"{image.name} track {track['index']}: the cells' IDs")
            every = [c for track in cells.values() for c in track]
            lit = driver.execute_script(
                "return Array.from(arguments[0].querySelectorAll('rect.lit'), "
                "(r) => Number(r.dataset.entry))", svg)
            self.fail(lit and set(lit) == {0}, f"the first file's sectors lit: {set(lit)}")
            # Damage is marked by a pattern, readable without colour.
            for cell in every:
                if cell[1] in ("missing", "other-size", "other-place", "repeated"):
                    self.fail(cell[3].startswith("url(#"), f"{cell} is marked by colour alone")
            kinds = {c[1] for c in every}
            legend = {li.get_attribute("data-kind")
                      for li in place.find_elements(By.CSS_SELECTOR, ".legend li")}
            self.fail(kinds == legend, f"the legend says {legend} of the kinds {kinds}")
            files = report["disks"][disk["index"]]["files"]
            entries = [f for f in files if f.get("kind") != "folder-problem"]
            for number, entry in enumerate(entries):
                held = [c for c in every if c[2] == number and c[1] in ("file", "folder")]
                missing = [c for c in every if c[2] == number and c[1] == "missing"]
                if entry.get("kind") == "folder":
                    continue
                if "kind" in entry:
                    expected = -(-entry["size"] // 1024) * 2 if entry["size"] else 0
                elif entry["size"] is None:
                    expected = 1
                else:
                    expected = -(-(5 + entry["size"]) // 256)
                self.fail(len(held) + len(missing) == expected,
                          f"{image.name}: {entry['name']} takes {len(held)} sectors and misses "
                          f"{len(missing)}, not {expected}")
            if "fileSystem" in disk and disk["fileSystem"]["name"] == "fat12":
                self.fail({"boot", "fat", "root"} <= kinds, f"FAT12's areas on the map: {kinds}")
            # The map is one tab stop; the arrow keys move from sector to sector.
            picture = place.find_element(By.CSS_SELECTOR, ".map-picture")
            driver.execute_script("arguments[0].focus()", picture)
            status = place.find_element(By.CSS_SELECTOR, ".map-cell")
            for key in (Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_DOWN):
                focused(driver).send_keys(key)
            self.fail(status.text.startswith("track "), f"the map says {status.text!r}")
            self.fail(focused(driver) == picture, "the map keeps the focus")
            self.shot(f"map-{image.stem}-{disk['index']}")
        if image.name == "page-test.d88":
            hatched = section.find_elements(
                By.CSS_SELECTOR, "rect[data-kind='missing'][data-track='6'][data-id='3,0,4,1']")
            self.fail(hatched, "LONG's missing sector on track 6 is not on the map")
            self.fail(hatched[0].get_attribute("fill") == "url(#map-hatch)",
                      "a missing sector is hatched")

    def nothing_too_wide(self):
        too_wide = self.driver.execute_script("""
            const width = document.documentElement.clientWidth;
            const wide = [];
            for (const element of document.querySelectorAll("body *")) {
              const box = element.getBoundingClientRect();
              if (box.width === 0 || element.closest("[hidden]")) continue;
              if (box.left < -0.5 || box.right > width + 0.5) {
                wide.push(`${element.tagName}.${element.className} ${box.left}-${box.right}`);
              }
            }
            return wide.slice(0, 10);""")
        self.fail(not too_wide, f"elements wider than the view: {too_wide}")


def check_page(driver, url, base, images, arguments, native, scratch, label, width, full):
    run = PageRun(driver, arguments, native, scratch, label, width)
    shutil.rmtree(run.downloads, ignore_errors=True)
    run.downloads.mkdir()
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(run.downloads)})
    set_width(driver, width)
    driver.get(url)
    wait_for("the engine", lambda: driver.execute_script("return window.d88Page.ready"))
    policy = driver.execute_script(
        "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
    run.fail(policy == POLICY, f"the page's policy is {policy}")
    engine = driver.execute_script("return window.d88Page.engine")
    print(f"{run.label}: the engine runs in the {engine}")
    if "engine=page" in url:
        run.fail(engine == "page", "the engine was asked to run in the page")

    for image in images:
        if not full and image.name == "many-files.d88":
            continue
        section = run.open(image)
        report = native.report(image)
        if report["verdict"] == "not-a-d88-image":
            run.fail(section.find_elements(By.CSS_SELECTOR, ".verdict-not-a-d88-image"),
                     f"{image.name} is said to be no image")
            run.fail(not section.find_elements(By.CSS_SELECTOR, "button"),
                     f"nothing of {image.name} can be saved")
            continue
        run.fail(section.get_attribute("data-verdict") == report["verdict"], "verdict")
        run.fail(len(section.find_elements(By.CSS_SELECTOR, "section.disk")) ==
                 len(report["disks"]), f"{image.name}'s disks")
        run.rows_agree(image, section, report)
        run.shot(f"opened-{image.stem}")
        written = run.zip_agrees(image, section, report)
        if not full:
            continue
        run.one_file(image, section, written)
        if image.name in ("sample.d88", "page-test.d88", "fat12.d88"):
            run.maps(image, section, report)
        if image.name == "page-test.d88":
            for path in ("disk00/%1BESC", "disk00/LONG"):
                run.look(image, section, path, report)
            gone = section.find_element(By.CSS_SELECTOR, "tr[data-status='unreadable'] td.path")
            run.fail("no byte of it can be read" in gone.text, f"the unreadable cell: {gone.text}")
        if image.name == "many-files.d88":
            run.find_and_sort(section, report)
        if image.name == "fat12.d88":
            run.tree(section)
    run.nothing_too_wide()
    run.shot("all")
    if full:
        driver.find_element(By.ID, "clear").click()
        wait_for("the images cleared", lambda: not driver.find_elements(
            By.CSS_SELECTOR, "section.image"))

    violations = driver.execute_script("return window.d88Page.violations")
    run.fail(violations == [], f"Content-Security-Policy breached: {violations}")
    for entry in driver.get_log("browser"):
        run.fail(entry["level"] != "SEVERE", f"the console says {entry['message']}")
    for request in requests_of(driver):
        own = request.startswith(base) and request[len(base):].split("?")[0] in PAGE_FILES
        run.fail(own or request.startswith(("blob:", "data:")), f"a request for {request}")


def main():
    parser = argparse.ArgumentParser()
    for name in ("site", "d88", "make-images", "sample", "out"):
        parser.add_argument("--" + name, required=True)
    arguments = parser.parse_args()
    site = pathlib.Path(arguments.site).resolve()
    out = pathlib.Path(arguments.out)
    out.mkdir(parents=True, exist_ok=True)
    for tool in (arguments.d88, arguments.make_images):
        if not os.access(tool, os.X_OK):
            raise SystemExit(f"page_test.py: {tool} is missing: the native build did not make it")
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch) / "images"
        folder.mkdir()
        subprocess.run([arguments.make_images, str(folder)], check=True)
        shutil.copyfile(arguments.sample, folder / "sample.d88")
        images = [folder / name for name in ("sample.d88", "page-test.d88", "fat12.d88",
                                              "many-files.d88", "not-an-image.d88")]
        native = Native(arguments.d88, scratch)

        handler = functools.partial(Site, directory=str(site))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        served = f"http://127.0.0.1:{server.server_address[1]}/"
        driver = start_browser(pathlib.Path(scratch) / "downloads")
        try:
            for url, base, label, widths, full in (
                    (served + "index.html", served, "served", ("desktop", "phone"), True),
                    (site.as_uri() + "/index.html", site.as_uri() + "/", "file", ("desktop",),
                     False),
                    (site.as_uri() + "/index.html?engine=page", site.as_uri() + "/", "in-page",
                     ("phone",), False)):
                for width in widths:
                    check_page(driver, url, base, images, arguments, native, scratch, label,
                               width, full)
        except Failure as failure:
            driver.save_screenshot(str(out / "page-failed.png"))
            print(f"page_test.py: {failure}", file=sys.stderr)
            return 1
        finally:
            driver.quit()
            server.shutdown()
        extra = [path for path in Site.requested
                 if path.split("?")[0].lstrip("/") not in PAGE_FILES]
        if extra:
            print(f"page_test.py: the server was asked for {extra}", file=sys.stderr)
            return 1
    print("page_test.py: the page shows, finds, opens and saves what d88 info and d88 extract do")
    return 0


if __name__ == "__main__":
    sys.exit(main())
