#!/usr/bin/python3
"""The web page in Debian's headless Chromium, driven by WebDriver (Debian's chromium-driver and
python3-selenium), served from a local server on the loopback address and opened from file://,
its engine in a worker and in the page: it opens the sample, a damaged image and a file that is
no image through the file input; its tables must say what `d88 info --json` says of the same
image, its zip must hold every path and byte `d88 extract` writes into a new folder, and one file
saved alone its bytes; no request may go beyond the page's own files, and no breach of its
Content-Security-Policy may be reported. A screenshot of each page stays beside the test's log.

  page_test.py --site DIR --d88 PATH --make-images PATH --sample PATH --out DIR
"""
import argparse
import functools
import http.server
import json
import os
import pathlib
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

PAGE_FILES = {"index.html", "style.css", "engine.js", "page.js"}
# The page's policy, which lets it load nothing but its own files and send nothing anywhere.
POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
          "img-src 'self' data: blob:; worker-src blob:; connect-src 'none'; base-uri 'none'; "
          "form-action 'none'")
WAIT = 60  # seconds for anything the page does with these small images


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


def native_report(d88, image):
    result = subprocess.run([d88, "info", "--json", str(image)], capture_output=True,
                            env={**os.environ, "LC_ALL": "C.UTF-8"}, check=False)
    return json.loads(result.stdout.decode("utf-8"))


def native_extraction(d88, image, scratch):
    out = pathlib.Path(scratch) / "native"
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run([d88, "extract", "-q", "-C", str(out), str(image)], capture_output=True,
                   check=False)
    files = {}
    for path in sorted(out.rglob("*")):
        if path.is_file():
            files[path.relative_to(out).as_posix()] = path.read_bytes()
    return files


def status_text(file):
    text = file["status"]
    if text == "short":
        text = f"short: {file['bytesReadable']} of {file['size']} bytes"
    if file["stop"]:
        text += f"; {file['stop']['text']}"
    if file["sameNameAs"]:
        same = file["sameNameAs"]
        text += f"; same name as disk {same['disk']} entry {same['file']}"
    return text


def expected_rows(report):
    rows = []
    for disk in report["disks"]:
        for index, file in enumerate(disk["files"]):
            known = file["size"] is not None
            rows.append([str(disk["index"]), str(index), file["status"], file["path"] or "",
                         file["name"], str(file["size"]) if known else "-",
                         f"{file['memoryOffset']:04x}" if known else "-", status_text(file),
                         file["path"] if file["path"] is not None else "not written again"])
    return rows


def shown_rows(section):
    rows = []
    for row in section.find_elements(By.CSS_SELECTOR, "tr[data-disk]"):
        cells = [cell.get_attribute("textContent") for cell in row.find_elements(By.TAG_NAME, "td")]
        rows.append([row.get_attribute("data-disk"), row.get_attribute("data-file"),
                     row.get_attribute("data-status"), row.get_attribute("data-path")] + cells[:5])
    return rows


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
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1000,1400",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


def requests_of(driver):
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def check_page(driver, url, base, images, arguments, scratch, label):
    downloads = pathlib.Path(scratch) / "downloads"
    shutil.rmtree(downloads, ignore_errors=True)
    downloads.mkdir()
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    driver.get(url)
    wait_for("the engine", lambda: driver.execute_script("return window.d88Page.ready"))
    policy = driver.execute_script(
        "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
    check(policy == POLICY, f"{label}: the page's policy is {policy}")
    engine = driver.execute_script("return window.d88Page.engine")
    print(f"{label}: the engine runs in the {engine}")
    if "engine=page" in url:
        check(engine == "page", f"{label}: the engine was asked to run in the page")

    driver.find_element(By.ID, "images").send_keys("\n".join(str(image) for image in images))
    sections = wait_for("every image's report", lambda: (
        len(found := driver.find_elements(By.CSS_SELECTOR, "section.image")) == len(images)
        and found))
    for image, section in zip(images, sections):
        report = native_report(arguments.d88, image)
        check(section.find_element(By.TAG_NAME, "h2").text == image.name, f"{label}: order")
        if report["verdict"] == "not-a-d88-image":
            check(section.find_elements(By.CSS_SELECTOR, ".verdict-not-a-d88-image"),
                  f"{label}: {image.name} is said to be no image")
            check(not section.find_elements(By.CSS_SELECTOR, "button"),
                  f"{label}: nothing of {image.name} can be saved")
            continue
        check(section.get_attribute("data-verdict") == report["verdict"], f"{label}: verdict")
        check(len(section.find_elements(By.CSS_SELECTOR, "section.disk")) == len(report["disks"]),
              f"{label}: {image.name}'s disks")
        shown = shown_rows(section)
        expected = expected_rows(report)
        check(shown == expected, f"{label}: {image.name}'s files:\n{shown}\nbut d88 info says\n"
                                 f"{expected}")

        # All files as a zip, as d88 extract writes them into a new folder.
        zip_name = image.stem + ".zip"
        empty(downloads)
        section.find_element(By.CSS_SELECTOR, "button.save-all").click()
        archive = wait_for(f"{zip_name}", lambda: downloaded(downloads, zip_name))
        with zipfile.ZipFile(archive) as zipped:
            check(zipped.testzip() is None, f"{label}: {zip_name} is sound")
            saved = {info.filename: zipped.read(info) for info in zipped.infolist()}
            for info in zipped.infolist():
                check(info.flag_bits & 0x800, f"{label}: {info.filename} is flagged UTF-8")
        written = native_extraction(arguments.d88, image, scratch)
        check(saved == written, f"{label}: {zip_name} holds {sorted(saved)}, d88 extract writes "
                                f"{sorted(written)}, or their bytes differ")

        # One file alone.
        button = section.find_element(By.CSS_SELECTOR, "tr[data-status='ok'] button")
        row = button.find_element(By.XPATH, "./ancestor::tr")
        path = row.get_attribute("data-path")
        name = path.rsplit("/", 1)[-1]
        empty(downloads)
        button.click()
        alone = wait_for(name, lambda: downloaded(downloads, name))
        check(alone.read_bytes() == written[path],
              f"{label}: {name} saved alone: {alone.read_bytes()[:40]!r} for {written[path][:40]!r}")

    violations = driver.execute_script("return window.d88Page.violations")
    check(violations == [], f"{label}: Content-Security-Policy breached: {violations}")
    for entry in driver.get_log("browser"):
        check(entry["level"] != "SEVERE", f"{label}: the console says {entry['message']}")
    for request in requests_of(driver):
        own = request.startswith(base) and request[len(base):].split("?")[0] in PAGE_FILES
        check(own or request.startswith(("blob:", "data:")), f"{label}: a request for {request}")
    driver.save_screenshot(str(pathlib.Path(arguments.out) / f"page-{label}.png"))
    # On a phone's width nothing but the tables, each in its own scrolling box, is wider than
    # the page.
    driver.set_window_size(390, 844)
    wide = driver.execute_script(
        "return document.documentElement.scrollWidth > document.documentElement.clientWidth")
    check(not wide, f"{label}: the page is wider than a phone")
    driver.save_screenshot(str(pathlib.Path(arguments.out) / f"page-{label}-phone.png"))
    driver.set_window_size(1000, 1400)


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
        images = [folder / "sample.d88", folder / "page-test.d88", folder / "not-an-image.d88"]

        handler = functools.partial(Site, directory=str(site))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        served = f"http://127.0.0.1:{server.server_address[1]}/"
        driver = start_browser(pathlib.Path(scratch) / "downloads")
        try:
            for url, base, label in (
                    (served + "index.html", served, "served"),
                    (site.as_uri() + "/index.html", site.as_uri() + "/", "file"),
                    (site.as_uri() + "/index.html?engine=page", site.as_uri() + "/", "in-page")):
                check_page(driver, url, base, images, arguments, scratch, label)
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
    print("page_test.py: the page shows and saves what d88 info and d88 extract do")
    return 0


if __name__ == "__main__":
    sys.exit(main())
