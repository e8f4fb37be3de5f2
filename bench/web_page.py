#!/usr/bin/python3
"""Times the web page on an image in Debian's headless Chromium: from choosing the image to its
report on the page, one disk's map, each keystroke of a filter over its rows, and from "Save
all" to the zip saved; prints the figures and the size of the page's files. Not a test:
the goals (the bench's large image listed in under 2 s, one disk's map drawn in under 1 s,
filtered in under 100 ms a keystroke and zipped in under 10 s; the page's files under 1 MB) are
read off its output.

  bench/web_page.py SITE IMAGE
"""
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, "/usr/lib/python3/dist-packages")  # Debian's selenium
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402


def wait_for(probe, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.01)
    raise SystemExit("web_page.py: waited too long")


def main():
    site = pathlib.Path(sys.argv[1]).resolve()
    image = pathlib.Path(sys.argv[2]).resolve()
    size = sum(path.stat().st_size for path in site.iterdir())
    print(f"page files: {size / 1e6:.2f} MB")
    with tempfile.TemporaryDirectory() as downloads:
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu"):
            options.add_argument(argument)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": downloads})
            driver.get(site.as_uri() + "/index.html")
            wait_for(lambda: driver.execute_script("return window.d88Page.ready"))
            start = time.monotonic()
            driver.find_element(By.ID, "images").send_keys(str(image))
            button = wait_for(lambda: driver.find_elements(By.CSS_SELECTOR, "button.save-all"))[0]
            listed = time.monotonic() - start
            rows = len(driver.find_elements(By.CSS_SELECTOR, "tr[data-disk]"))
            print(f"{image.name} ({image.stat().st_size / 1e6:.1f} MB, {rows} files) listed in "
                  f"{listed:.2f} s (engine in the {driver.execute_script('return window.d88Page.engine')})")
            start = time.monotonic()
            driver.find_element(By.CSS_SELECTOR, "details.map summary").click()
            wait_for(lambda: driver.find_elements(By.CSS_SELECTOR, "svg.map-svg"))
            cells = len(driver.find_elements(By.CSS_SELECTOR, "svg.map-svg rect"))
            print(f"disk 0's map ({cells} sectors) drawn in {time.monotonic() - start:.2f} s")
            box = driver.find_element(By.CSS_SELECTOR, "input.filter")
            took = []
            for key in "f1":
                driver.execute_script("window.d88Page.lastFilterMs = 0")
                box.send_keys(key)
                took.append(wait_for(lambda: driver.execute_script(
                    "return window.d88Page.lastFilterMs")))
            shown = driver.execute_script(
                "return document.querySelector('.count').textContent")
            print(f"filtering {rows} rows: {', '.join(f'{t:.0f}' for t in took)} ms a keystroke "
                  f"({shown})")
            for _ in "f1":
                box.send_keys("\ue003")  # backspace
            start = time.monotonic()
            button.click()
            zipped = pathlib.Path(downloads) / (image.stem + ".zip")
            wait_for(lambda: zipped.exists() and not list(pathlib.Path(downloads).glob("*.crdownload")))
            print(f"{zipped.name} ({zipped.stat().st_size / 1e6:.1f} MB) saved in "
                  f"{time.monotonic() - start:.2f} s")
        finally:
            driver.quit()


if __name__ == "__main__":
    main()
