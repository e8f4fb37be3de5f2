// The page: opens images with the file picker or by dropping them, shows what d88 info --json
// says of each, lets a person find, sort and look into its files, and saves them as d88 extract
// writes them. The work is the engine's (engine.js), in a worker where the browser allows one,
// so that the page stays responsive; the page only shows what the engine's C++ says.
"use strict";

// What the tests read of the page: whether it is ready, where its engine runs, any breach of its
// Content-Security-Policy, and how long its last filtering took.
window.d88Page = {
  ready: false,
  engine: "",
  violations: [],
  lastFilterMs: 0
};
document.addEventListener("securitypolicyviolation", (event) => {
  window.d88Page.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
});

// The engine, behind requests that each get one answer.
class Engine {
  constructor() {
    this.next = 1;
    this.waiting = new Map();
    this.progress = new Map();
    this.ready = new Promise((resolve, reject) => this.start(resolve, reject));
  }

  start(resolve, reject) {
    const take = (message) => this.take(message, resolve, reject);
    // ?engine=page keeps the engine in the page, as where no worker can start.
    if (new URLSearchParams(location.search).get("engine") === "page") {
      this.inPage(take);
      return;
    }
    try {
      const source = `(${d88Engine.toString()})(self);`;
      const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
      const worker = new Worker(url);
      worker.onmessage = (event) => take(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        worker.terminate();
        this.inPage(take);
      };
      this.port = worker;
      this.where = "worker";
    } catch (error) {
      this.inPage(take);
    }
  }

  // Where no worker can start, the engine runs in the page, its messages passed on in turn.
  inPage(take) {
    const engineSide = {postMessage: (message) => setTimeout(() => take(message))};
    d88Engine(engineSide);
    this.port = {postMessage: (message) => setTimeout(() => engineSide.onmessage({data: message}))};
    this.where = "page";
  }

  take(message, resolve, reject) {
    if (message.kind === "ready") {
      window.d88Page.engine = this.where;
      resolve();
      return;
    }
    if (message.kind === "progress") {
      const onProgress = this.progress.get(message.id);
      if (onProgress) onProgress(message.done);
      return;
    }
    const waiting = this.waiting.get(message.id);
    if (!waiting) {
      if (message.kind === "error") reject(new Error(message.text));
      return;
    }
    this.waiting.delete(message.id);
    this.progress.delete(message.id);
    if (message.kind === "error") {
      waiting.reject(new Error(message.text));
    } else {
      waiting.resolve(message);
    }
  }

  async request(message, transfer = [], onProgress = null) {
    await this.ready;
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, {resolve, reject});
      if (onProgress) this.progress.set(id, onProgress);
      this.port.postMessage({...message, id}, transfer);
    });
  }
}

const engine = new Engine();
const reports = document.getElementById("reports");
const clearButton = document.getElementById("clear");
const counting = new Intl.NumberFormat("en");

function element(tag, properties = {}, children = []) {
  const made = document.createElement(tag);
  for (const [key, value] of Object.entries(properties)) {
    if (key === "class") {
      made.className = value;
    } else if (key.startsWith("data-") || key.startsWith("aria-") || key === "role") {
      made.setAttribute(key, value);
    } else {
      made[key] = value;
    }
  }
  for (const child of children) made.append(child);
  return made;
}

function hex(value, digits) {
  return value.toString(16).padStart(digits, "0");
}

function plural(count, word) {
  return `${counting.format(count)} ${word}${count === 1 ? "" : "s"}`;
}

function save(parts, name, type) {
  const url = URL.createObjectURL(new Blob(parts, {type}));
  const link = element("a", {href: url, download: name});
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The name a file saved alone takes: its path with its folders, disk01/AUTOEXEC as
// disk01-AUTOEXEC, so that no two entries of an image save under one name.
function savedName(path) {
  return path.replace(/\/$/, "").split("/").join("-");
}

// A file's status as d88 info's text says it.
function statusText(file) {
  let text = file.status;
  if (file.status === "short") text = `short: ${file.bytesReadable} of ${file.size} bytes`;
  if (file.stop) text += `; ${file.stop.text}`;
  if (file.sameNameAs) {
    text += `; same name as disk ${file.sameNameAs.disk} entry ${file.sameNameAs.file}`;
  }
  for (const warning of file.warnings || []) text += `; ${warning.text}`;
  return text;
}

// What the "Saved as" cell says: the path, or why nothing is saved.
function savedAsText(file) {
  if (file.path !== null) return file.path;
  if (file.status === "unreadable") return "nothing saved: no byte of it can be read";
  return "not saved";
}

function warningList(warnings) {
  return element(
      "ul", {class: "warnings"},
      warnings.map(
          (w) => element("li", {class: "warning", "data-code": w.code}, [`warning: ${w.text}`])));
}

const kVerdicts = {
  "sound": "Sound: nothing is damaged.",
  "damaged": "Damaged: see the warnings.",
  "damaged-files": "Damaged: some files cannot be read whole.",
  "not-a-d88-image": "This does not look like a D88 image.",
};

// The columns of a disk's table, each with the value it sorts by.
const kColumns = [
  {title: "Name", key: (row) => row.shown.toLowerCase()},
  {title: "Size", key: (row) => (row.entry.size === null ? -1 : row.entry.size), number: true},
  {title: "Details", key: (row) => row.details, wide: true},  // named by the disk's file system
  {title: "Status", key: (row) => row.entry.status},
  {title: "Saved as", key: (row) => row.entry.path || ""},
];

// An entry of a disk as the page shows it: its row and, for a folder of a tree, what it holds.
class Row {
  constructor(image, diskView, index, entry) {
    this.image = image;
    this.diskView = diskView;
    this.disk = diskView.disk;
    this.index = index;
    this.entry = entry;
    this.folder = entry.kind === "folder";
    this.problem = entry.kind === "folder-problem";
    // A tree's entries stand under their folders: the name is the last part of the path.
    const parts = entry.name.replace(/\/$/, "").split("/");
    this.depth = entry.kind === undefined ? 0 : parts.length - 1;
    this.parentName = entry.kind === undefined ? "" : parts.slice(0, -1).join("/");
    const shownParts = entry.shown.replace(/\/$/, "").split("/");
    this.shown = entry.kind === undefined ? entry.shown : shownParts[shownParts.length - 1];
    this.fullShown = entry.shown;
    this.children = [];
    this.open = true;
    this.matches = true;
    this.details = entry.memoryOffset !== undefined ?
        (entry.memoryOffset === null ? "-" : hex(entry.memoryOffset, 4)) :
        (entry.modified ? entry.modified.replace("T", " ") : "-");
    this.saveable =
        !this.folder && !this.problem && entry.path !== null && entry.status !== "unreadable";
    this.element = this.build();
  }

  build() {
    const entry = this.entry;
    const known = entry.size !== null && entry.size !== undefined;
    let name;
    if (this.folder) {
      name = element("button", {
        type: "button",
        class: "toggle",
        "aria-expanded": "true",
        textContent: `${this.shown}/`
      });
      name.addEventListener("click", () => this.image.toggle(this));
      this.toggle = name;
    } else if (this.problem) {
      name = element("span", {}, [this.shown]);
    } else {
      name = element("button", {
        type: "button",
        class: "open-file",
        textContent: this.shown,
        "aria-label": `Look into ${this.fullShown}`
      });
      name.addEventListener("click", () => this.image.look(this));
    }
    name.style.setProperty("--depth", this.depth);
    const button = this.saveable ?
        element("button", {type: "button", class: "save", textContent: "Save"}) :
        "";
    if (this.saveable) {
      button.setAttribute("aria-label", `Save ${entry.path}`);
      button.addEventListener("click", () => this.image.saveOne(this, button));
    }
    const status = this.problem ? entry.text : statusText(entry);
    return element(
        "tr", {
          "data-disk": this.disk.index,
          "data-file": this.index,
          "data-kind": entry.kind || "file",
          "data-status": entry.status || "",
          "data-path": entry.path === null ? "" : (entry.path || "")
        },
        [
          element("td", {class: "name", "data-label": "Name"}, [name]),
          element(
              "td", {class: "number", "data-label": "Size"},
              [this.folder ? "" :
                   known   ? counting.format(entry.size) :
                             "-"]),
          element("td", {class: "wide", "data-label": "Details"}, [this.details]),
          element(
              "td", {class: `status-${entry.status || "problem"}`, "data-label": "Status"},
              [status]),
          element(
              "td", {class: "path", "data-label": "Saved as"},
              [this.folder || this.problem ? entry.path || "" : savedAsText(entry)]),
          element("td", {class: "action"}, [button]),
        ]);
  }
}

// A disk of an image: its heading, its details and its table.
class DiskView {
  constructor(image, disk) {
    this.image = image;
    this.disk = disk;
    this.rows = disk.files.map((entry, index) => new Row(image, this, index, entry));
    this.roots = [];
    const folders = new Map();
    for (const row of this.rows) {
      if (row.folder) folders.set(row.entry.name.replace(/\/$/, ""), row);
      const parent = folders.get(row.parentName);
      (row.depth > 0 && parent ? parent.children : this.roots).push(row);
    }
    this.tbody = element("tbody");
    this.element = this.build();
  }

  build() {
    const disk = this.disk;
    const name = disk.name === "" ? "" : ` “${disk.name}”`;
    const fileSystem = disk.fileSystem ?
        `, ${disk.fileSystem.name === "fat12" ? "MS-DOS FAT12" : "halftrack"}` :
        "";
    const details =
        `${disk.media}, ${disk.writeProtected ? "write-protected" : "not write-protected"}` +
        `, ${plural(disk.tracksPresent, "track")}, ` +
        `${counting.format(disk.size)} bytes at offset ${disk.offset}${fileSystem}`;
    const children =
        [element("h3", {}, [`Disk ${disk.index}${name}`]), element("p", {}, [details])];
    if (disk.warnings.length > 0) children.push(warningList(disk.warnings));
    if (disk.directory === "unreadable") {
      children.push(element("p", {}, ["No directory: blank or another file system."]));
    } else {
      if (disk.directory === "partial") {
        children.push(element(
            "p", {class: "warning"},
            ["The directory is cut short: only the entries read are listed."]));
      }
      const tree = disk.fileSystem && disk.fileSystem.name === "fat12";
      const head = element(
          "tr", {},
          kColumns
              .map((column, k) => {
                const title = column.wide ? (tree ? "Modified" : "Memory offset") : column.title;
                const sort = element("button", {type: "button", class: "sort", textContent: title});
                sort.addEventListener("click", () => this.image.sortBy(k));
                return element(
                    "th", {scope: "col", class: column.wide ? "wide" : "", "aria-sort": "none"},
                    [sort]);
              })
              .concat(
                  [element("th", {scope: "col"}, [element("span", {class: "hidden"}, ["Save"])])]));
      this.head = head;
      children.push(element(
          "div", {class: "scroll"},
          [element("table", {class: "files"}, [element("thead", {}, [head]), this.tbody])]));
    }
    this.viewerPlace = element("div", {class: "viewer-place"});
    children.push(this.viewerPlace);
    return element("section", {class: "disk", "data-disk": disk.index}, children);
  }

  // Lays the rows out in the order asked, each folder's entries under it; a closed folder hides
  // them, and a filter shows what matches with the folders above it. The rows move only where
  // the order changes: a filter only hides and shows them.
  layOut(order, direction, filtering) {
    const rows = [];
    const compare = (a, b) => {
      if (order < 0) return a.index - b.index;
      const column = kColumns[order];
      const x = column.key(a);
      const y = column.key(b);
      return (x < y ? -1 : x > y ? 1 : a.index - b.index) * direction;
    };
    const visit = (list, shown) => {
      const sorted = order < 0 ? list : [...list].sort(compare);
      for (const row of sorted) {
        const visible = shown && (!filtering || row.wanted);
        rows.push(row);
        if (row.element.hidden !== !visible) row.element.hidden = !visible;
        if (row.folder) {
          const below = row.children.some((c) => c.wanted);
          const open = filtering ? below || row.open : row.open;
          row.toggle.setAttribute("aria-expanded", String(open));
          visit(row.children, visible && open);
        }
      }
    };
    // Whether a row or any row under it matches the filter.
    const mark = (row) => {
      let any = row.matches;
      for (const child of row.children) any = mark(child) || any;
      row.wanted = any;
      return any;
    };
    for (const root of this.roots) mark(root);
    visit(this.roots, true);
    // Where a filter finds nothing on the disk, the disk stands aside.
    this.element.hidden = filtering && !rows.some((row) => !row.element.hidden);
    const key = `${order} ${direction}`;
    if (this.laidOut !== key) {
      this.tbody.replaceChildren(...rows.map((row) => row.element));
      this.laidOut = key;
    }
    if (this.head) {
      this.head.querySelectorAll("th").forEach((th, k) => {
        if (k >= kColumns.length) return;
        th.setAttribute(
            "aria-sort",
            k !== order       ? "none" :
                direction > 0 ? "ascending" :
                                "descending");
      });
    }
  }
}

// An image opened: its section, with its own progress, its report, its finding and sorting, and
// a view into one file at a time.
class ImageView {
  constructor(name) {
    this.name = name;
    this.heading = element("h2", {tabIndex: -1}, [name]);
    this.progressText = element("span");
    this.progressBar = element("progress");
    this.progress = element(
        "p", {class: "progress", role: "status", "aria-live": "polite"},
        [this.progressText, " ", this.progressBar]);
    this.progress.hidden = true;
    this.element = element("section", {class: "image"}, [this.heading, this.progress]);
    this.disks = [];
    this.order = -1;
    this.direction = 1;
    this.viewer = null;
  }

  working(text, done = null, total = null) {
    this.progress.hidden = false;
    this.progressText.textContent = text;
    if (done === null) {
      this.progressBar.removeAttribute("value");
    } else {
      this.progressBar.max = Math.max(total, 1);
      this.progressBar.value = done;
    }
  }

  done() {
    this.progress.hidden = true;
  }

  failed(text) {
    this.done();
    this.element.append(element("p", {class: "verdict-not-a-d88-image"}, [text]));
  }

  show(reply) {
    const report = reply.report;
    this.path = reply.image;
    this.top = reply.top;
    if (report.error) {
      this.failed(report.error.text);
      return;
    }
    this.element.dataset.verdict = report.verdict;
    const disks = report.disks.length;
    const warned = report.warnings.length > 0 || report.disks.some((d) => d.warnings.length > 0);
    const verdict = report.verdict === "damaged" && !warned ? "damaged-files" : report.verdict;
    this.element.append(element(
        "p", {class: `verdict-${report.verdict}`},
        [`${plural(disks, "disk")}. ${kVerdicts[verdict]}`]));
    if (report.warnings.length > 0) this.element.append(warningList(report.warnings));
    if (report.foundAgain) {
      const [first, last] = report.foundAgain.disks;
      const [same, lastSame] = report.foundAgain.sameAs;
      this.element.append(element(
          "p", {class: "found-again"},
          [`Disk${first === last ? ` ${first}` : `s ${first} to ${last}`}: the same ` +
           `disk${same === lastSame ? ` as disk ${same}` : `s as disks ${same} to ${lastSame}`}` +
           `, found again by the scan.`]));
    }
    if (report.verdict === "not-a-d88-image") return;
    this.disks = report.disks.map((disk) => new DiskView(this, disk));
    const rows = this.rows();
    this.files = rows.filter((row) => row.saveable).length;
    this.fileRows = rows.filter((row) => !row.folder && !row.problem).length;
    this.zipButton = element("button", {
      type: "button",
      class: "save-all",
      textContent: `Save all ${plural(this.files, "file")} as ${this.top}.zip`
    });
    this.zipButton.addEventListener("click", () => this.saveAll());
    this.filter = element("input", {
      type: "search",
      class: "filter",
      placeholder: "README, *.BAS",
      "aria-label": `Find files of ${this.name}`
    });
    this.filter.addEventListener("input", () => this.find());
    this.count = element("span", {class: "count", role: "status"});
    // The progress of the zip stands beside its button, where the person looks.
    this.element.append(element("div", {class: "tools"}, [
      this.zipButton, this.progress, element("label", {class: "find"}, ["Find ", this.filter]),
      this.count
    ]));
    for (const disk of this.disks) this.element.append(disk.element);
    this.layOut(false);
  }

  rows() {
    return this.disks.flatMap((disk) => disk.rows);
  }

  layOut(filtering) {
    // Rows laid out again are put back in place: the focus stays where it was.
    const focus = document.activeElement;
    for (const disk of this.disks) disk.layOut(this.order, this.direction, filtering);
    if (focus && focus !== document.activeElement && focus.isConnected) focus.focus();
    const shown = this.rows().filter((row) => !row.folder && !row.problem && !row.element.hidden);
    this.count.textContent = filtering || shown.length !== this.fileRows ?
        `${counting.format(shown.length)} of ${plural(this.fileRows, "file")}` :
        plural(this.fileRows, "file");
  }

  sortBy(column) {
    this.direction = this.order === column ? -this.direction : 1;
    this.order = column;
    this.layOut(this.filter.value !== "");
  }

  toggle(row) {
    row.open = !row.open;
    this.layOut(this.filter.value !== "");
  }

  // Shows the rows whose name or path the filter matches, by the patterns of d88 extract with
  // letters of either case: a text without * ? [ matches anywhere in them.
  async find() {
    const text = this.filter.value;
    const started = performance.now();
    const rows = this.rows();
    if (text === "") {
      for (const row of rows) row.matches = true;
    } else {
      const pattern = /[*?[]/.test(text) ? text : `*${text.replace(/\\/g, "\\\\")}*`;
      const texts = rows.flatMap((row) => [row.fullShown, row.entry.path || ""]);
      const reply = await engine.request({kind: "filter", pattern, texts});
      if (this.filter.value !== text) return;  // a later keystroke answers for itself
      rows.forEach((row, k) => {
        row.matches = reply.marks[2 * k] === "1" || reply.marks[2 * k + 1] === "1";
      });
    }
    this.layOut(text !== "");
    window.d88Page.lastFilterMs = performance.now() - started;
  }

  async saveOne(row, button) {
    const reply = await engine.request({kind: "file", image: this.path, path: row.entry.path});
    if (reply.found) save(reply.parts, savedName(row.entry.path), "application/octet-stream");
    button.focus();
  }

  async saveAll() {
    const button = this.zipButton;
    button.disabled = true;
    const zipName = `${this.top}.zip`;
    this.working(`Making ${zipName}`, 0, this.files);
    this.progress.scrollIntoView({block: "nearest"});
    try {
      const reply = await engine.request(
          {kind: "zip", image: this.path, total: this.files}, [],
          (done) => this.working(`Making ${zipName}`, done, this.files));
      save(reply.parts, zipName, "application/zip");
    } finally {
      this.done();
      button.disabled = false;
      button.focus();
    }
  }

  // Opens a view of a file's bytes, as text or hex, below its disk's table.
  async look(row) {
    if (this.viewer) this.viewer.remove();
    const entry = row.entry;
    const title = element("h4", {tabIndex: -1}, [entry.path || row.fullShown]);
    const facts = element("p", {}, [
      entry.size === null ? "size unknown" : plural(entry.size, "byte"), ", ", statusText(entry)
    ]);
    const textButton =
        element("button", {type: "button", textContent: "Text", "aria-pressed": "true"});
    const hexButton =
        element("button", {type: "button", textContent: "Hex", "aria-pressed": "false"});
    const closeButton = element("button", {type: "button", textContent: "Close"});
    const content = element("pre", {class: "content", tabIndex: 0});
    const end = element("p", {class: "bytes-end"});
    const viewer =
        element("section", {class: "viewer", "aria-label": `The bytes of ${row.fullShown}`}, [
          title, facts,
          element("p", {class: "switch"}, [textButton, " ", hexButton, " ", closeButton]), content,
          end
        ]);
    this.viewer = viewer;
    row.diskView.viewerPlace.append(viewer);
    closeButton.addEventListener("click", () => {
      viewer.remove();
      this.viewer = null;
      row.element.querySelector("button.open-file").focus();
    });
    title.focus();
    if (entry.path === null || entry.status === "unreadable") {
      content.hidden = true;
      end.textContent = `Nothing of it can be read${entry.stop ? `: ${entry.stop.text}` : "."}`;
      return;
    }
    const [bytesReply, textReply] = await Promise.all([
      engine.request({kind: "file", image: this.path, path: entry.path}),
      engine.request({kind: "text", image: this.path, path: entry.path})
    ]);
    const bytes = new Uint8Array(await new Blob(bytesReply.parts).arrayBuffer());
    const text = await new Blob(textReply.parts).text();
    const show = (asHex) => {
      textButton.setAttribute("aria-pressed", String(!asHex));
      hexButton.setAttribute("aria-pressed", String(asHex));
      content.dataset.view = asHex ? "hex" : "text";
      content.textContent = asHex ? hexDump(bytes) : text;
    };
    textButton.addEventListener("click", () => show(false));
    hexButton.addEventListener("click", () => show(true));
    show(false);
    if (entry.status === "short") {
      end.textContent = `The bytes end here, after ${plural(bytes.length, "byte")} of ` +
          `${counting.format(entry.size)}: ${entry.stop ? entry.stop.text : "cut short"}.`;
    } else {
      end.textContent = "";
    }
  }

  async close() {
    if (this.path) await engine.request({kind: "close", image: this.path});
    this.element.remove();
  }
}

// Offset, 16 bytes and their characters a line, as hex viewers show them.
function hexDump(bytes) {
  const lines = [];
  for (let at = 0; at < bytes.length; at += 16) {
    const row = bytes.subarray(at, at + 16);
    const digits = Array.from(row, (b) => hex(b, 2)).join(" ").padEnd(47);
    const characters =
        Array.from(row, (b) => (b >= 0x20 && b < 0x7F ? String.fromCharCode(b) : ".")).join("");
    lines.push(`${hex(at, 8)}  ${digits}  ${characters}`);
  }
  return lines.join("\n");
}

const opened = [];

async function openImages(files, from) {
  for (const file of files) {
    const view = new ImageView(file.name);
    reports.append(view.element);
    opened.push(view);
    clearButton.hidden = false;
    view.working(`Reading ${file.name}`);
    // The new image comes into view, its heading taking the focus.
    view.heading.scrollIntoView({block: "start"});
    view.heading.focus();
    try {
      const bytes = await file.arrayBuffer();
      const reply = await engine.request({kind: "open", name: file.name, bytes}, [bytes]);
      view.done();
      view.show(reply);
    } catch (error) {
      view.failed(String(error.message));
    }
  }
  if (from) from.focus();
}

async function clearImages() {
  const views = opened.splice(0);
  for (const view of views) await view.close();
  clearButton.hidden = true;
  input.focus();
}

const input = document.getElementById("images");
input.addEventListener("change", () => {
  openImages(Array.from(input.files), null);
  input.value = "";
});
clearButton.addEventListener("click", clearImages);
const drop = document.getElementById("drop");
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  drop.classList.add("over");
});
document.addEventListener("dragleave", () => drop.classList.remove("over"));
document.addEventListener("drop", (event) => {
  event.preventDefault();
  drop.classList.remove("over");
  openImages(Array.from(event.dataTransfer.files), null);
});
engine.ready.then(() => {
  window.d88Page.ready = true;
});
