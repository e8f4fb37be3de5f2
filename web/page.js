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
    // The entries as the file system lists them, which its map numbers: no folder's problem.
    this.entries = this.rows.filter((row) => !row.problem);
    this.entries.forEach((row, number) => {
      row.entryNumber = number;
    });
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
    // The disk's map, drawn when it is first opened.
    const summary = element("summary", {}, [`Map of disk ${disk.index}`]);
    this.mapPlace = element("details", {class: "map"}, [summary]);
    this.mapPlace.addEventListener("toggle", () => {
      if (this.mapPlace.open && !this.map) this.drawMap();
    });
    children.splice(2, 0, this.mapPlace);
    return element("section", {class: "disk", "data-disk": disk.index}, children);
  }

  async drawMap() {
    this.map = new DiskMap(this);
    // A file looked into before the map was drawn lights up on it.
    if (this.litEntry !== undefined) this.map.lit = this.litEntry;
    this.mapPlace.append(this.map.element);
    const reply =
        await engine.request({kind: "map", image: this.image.path, disk: this.disk.index});
    this.map.draw(reply.map);
  }

  // The row of an entry by its number in the listing of the disk's file system.
  rowOfEntry(entry) {
    return this.entries[entry] || null;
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

// What each sector of a map holds, as its legend says it: the file system's own areas, an entry's
// bytes, nothing, or damage, which a pattern marks as well as a colour.
const kMapKinds = {
  boot: {label: "boot sector", fill: "#4b6fb3"},
  fat: {label: "FAT", fill: "#7b4bb3"},
  root: {label: "root folder", fill: "#b3864b"},
  directory: {label: "directory", fill: "#b3864b"},
  folder: {label: "a folder's entries", fill: "#d9b25f"},
  file: {label: "a file's bytes (a shade each)", fill: "#2e8b57"},
  free: {label: "free", fill: "#c8c8c8"},
  "other-size": {label: "another size", fill: "#e08a2e", pattern: "map-cross"},
  "other-place":
      {label: "the ID of another cylinder or head", fill: "#e08a2e", pattern: "map-dots"},
  repeated: {label: "an ID met before on the track", fill: "#e08a2e", pattern: "map-dots"},
  missing: {
    label: "missing: the file system keeps it, no record holds it",
    fill: "#c0392b",
    pattern: "map-hatch"
  },
};
const kSvg = "http://www.w3.org/2000/svg";
const kCell = 10;  // a sector's width and height in the map's units
const kGap = 2;
const kLabel = 30;       // the track's label
const kCellsALine = 64;  // the most sectors of a line of the map
const kMoreWidth = 120;  // room after a line for how many more records a track has

function svgElement(tag, attributes = {}, children = []) {
  const made = document.createElementNS(kSvg, tag);
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
  for (const child of children) made.append(child);
  return made;
}

// The patterns that mark damage, once for the page.
function mapPatterns() {
  if (document.getElementById("map-patterns")) return;
  const line = (d) => svgElement("path", {d, stroke: "#000", "stroke-width": "1.2"});
  const pattern = (id, fill, marks) => svgElement(
      "pattern", {id, width: 4, height: 4, patternUnits: "userSpaceOnUse"},
      [svgElement("rect", {width: 4, height: 4, fill})].concat(marks));
  document.body.append(svgElement(
      "svg", {id: "map-patterns", width: 0, height: 0, "aria-hidden": "true"},
      [svgElement("defs", {}, [
        pattern("map-hatch", kMapKinds.missing.fill, [line("M0 4L4 0")]),
        pattern("map-cross", kMapKinds["other-size"].fill, [line("M0 2H4M2 0V4")]),
        pattern(
            "map-dots", kMapKinds["other-place"].fill,
            [svgElement("circle", {cx: 2, cy: 2, r: 0.9, fill: "#000"})]),
      ])]));
}

function cellFill(kind, entry) {
  const look = kMapKinds[kind];
  if (look.pattern) return `url(#${look.pattern})`;
  if (kind === "file") return `hsl(${(entry * 47) % 360 + 100} 45% ${35 + (entry * 13) % 25}%)`;
  return look.fill;
}

// A map of a disk: a row of its sectors for each track in storage order, each coloured by what
// it holds, one tab stop whose arrow keys move from sector to sector.
class DiskMap {
  constructor(diskView) {
    this.diskView = diskView;
    this.status = element("p", {class: "map-cell", "aria-live": "polite"}, ["Reading the map…"]);
    this.picture = element("div", {class: "map-picture", tabIndex: 0, role: "group"});
    this.legend = element("ul", {class: "legend"});
    this.element = element("div", {class: "map-view"}, [this.picture, this.status, this.legend]);
    this.cells = [];  // by track row: the cells' facts
    this.at = null;
    this.lit = -1;
    this.picture.addEventListener("keydown", (event) => this.key(event));
  }

  draw(map) {
    mapPatterns();
    if (!map) {
      this.status.textContent = "No map: the disk cannot be read.";
      return;
    }
    const tracks = map.tracks;
    // A track of many records takes several lines of the map, so that its sectors stay visible.
    const widest = Math.max(1, ...tracks.map((t) => t.shown.length + t.missing.length));
    const room = Math.floor((this.picture.clientWidth - kLabel) / (kCell + kGap));
    const perLine = Math.min(widest, Math.max(16, Math.min(room, kCellsALine)));
    const more = tracks.some((track) => track.more > 0) ? kMoreWidth : 0;
    const width = kLabel + perLine * (kCell + kGap) + more;
    const lines = (track) =>
        Math.max(1, Math.ceil((track.shown.length + track.missing.length) / perLine));
    const height = tracks.reduce((sum, track) => sum + lines(track), 0) * (kCell + kGap);
    const svg = svgElement(
        "svg", {viewBox: `0 0 ${width} ${height}`, class: "map-svg", "data-disk": map.disk});
    svg.style.maxWidth = `${width * 1.5}px`;
    const kinds = new Set();
    let line = 0;
    tracks.forEach((track, row) => {
      const y = line * (kCell + kGap);
      line += lines(track);
      svg.append(svgElement(
          "text", {x: 0, y: y + kCell - 1, class: "map-label"},
          [String(track.index).padStart(3, "0")]));
      const cells = track.shown.map((r) => ({id: r, kind: r[4], entry: r[5], track}))
                        .concat(track.missing.map(
                            (r) => ({id: r, kind: "missing", entry: r[5], owner: r[4], track})));
      const rects = cells.map((cell, k) => {
        kinds.add(cell.kind);
        const rect = svgElement("rect", {
          x: kLabel + (k % perLine) * (kCell + kGap),
          y: y + Math.floor(k / perLine) * (kCell + kGap),
          width: kCell,
          height: kCell,
          fill: cellFill(cell.kind, cell.entry),
          "data-kind": cell.kind,
          "data-entry": cell.entry,
          "data-track": track.index,
          "data-id": cell.id.slice(0, 4).join(",")
        });
        rect.append(svgElement("title", {}, [this.describe(cell)]));
        rect.addEventListener("mouseenter", () => this.show(row, k));
        rect.addEventListener("click", () => this.pick(row, k));
        cell.rect = rect;
        return rect;
      });
      svg.append(...rects);
      if (track.more > 0) {
        const last = cells.length - 1;
        svg.append(svgElement(
            "text", {
              x: kLabel + ((last % perLine) + 1) * (kCell + kGap) + 2,
              y: y + Math.floor(last / perLine) * (kCell + kGap) + kCell - 1,
              class: "map-label"
            },
            [`and ${counting.format(track.more)} more`]));
      }
      this.cells.push(cells);
    });
    this.picture.setAttribute(
        "aria-label",
        `Map of disk ${map.disk}: ${plural(tracks.length, "track")}; ` +
            "the arrow keys move from sector to sector");
    this.picture.replaceChildren(svg);
    this.legend.replaceChildren(...Object.entries(kMapKinds)
                                    .filter(([kind]) => kinds.has(kind))
                                    .map(([kind, look]) => element("li", {"data-kind": kind}, [
                                           svgSwatch(kind), ` ${look.label}`
                                         ])));
    this.status.textContent = "Point at a sector, or use the arrow keys, to see what it holds.";
    if (this.lit >= 0) this.light(this.lit);
  }

  describe(cell) {
    const [C, H, R, N] = cell.id;
    const track = cell.track;
    let what = kMapKinds[cell.kind].label;
    const owner = cell.kind === "missing" ? cell.owner : cell.kind;
    if ((owner === "file" || owner === "folder") && cell.entry >= 0) {
      const row = this.diskView.rowOfEntry(cell.entry);
      if (row) what = `${cell.kind === "missing" ? "missing: " : ""}${row.fullShown}`;
    } else if (cell.kind === "missing") {
      what = `missing: ${kMapKinds[owner] ? kMapKinds[owner].label : owner}`;
    }
    return `track ${track.index}, C ${C} H ${H} R ${R} N ${N}, ${128 << N} bytes: ${what}`;
  }

  show(row, k) {
    const cell = this.cells[row] && this.cells[row][k];
    if (!cell) return;
    if (this.at) this.at.rect.classList.remove("current");
    this.at = cell;
    this.atPlace = [row, k];
    cell.rect.classList.add("current");
    this.status.textContent = this.describe(cell);
  }

  // A file's sector picked opens the file's view.
  pick(row, k) {
    this.show(row, k);
    const cell = this.cells[row][k];
    const entryRow = cell.entry >= 0 ? this.diskView.rowOfEntry(cell.entry) : null;
    if (entryRow && !entryRow.folder) this.diskView.image.look(entryRow);
  }

  key(event) {
    const moves = {ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0]};
    if (event.key === "Enter" && this.atPlace) {
      this.pick(...this.atPlace);
      event.preventDefault();
      return;
    }
    const move = moves[event.key];
    if (!move || this.cells.length === 0) return;
    event.preventDefault();
    let [row, k] = this.atPlace || [0, -1];
    if (!this.atPlace) {
      this.show(0, 0);
      return;
    }
    row = Math.min(Math.max(row + move[0], 0), this.cells.length - 1);
    k = Math.min(Math.max(k + move[1], 0), Math.max(this.cells[row].length - 1, 0));
    this.show(row, k);
  }

  // Lights the sectors of an entry.
  light(entry) {
    this.lit = entry;
    for (const cells of this.cells) {
      for (const cell of cells) cell.rect.classList.toggle("lit", cell.entry === entry);
    }
  }
}

function svgSwatch(kind) {
  return svgElement(
      "svg", {width: 14, height: 14, viewBox: "0 0 10 10", "aria-hidden": "true"},
      [svgElement("rect", {width: 10, height: 10, fill: cellFill(kind, 0)})]);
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
    // The file's sectors light up on its disk's map.
    row.diskView.litEntry = row.entryNumber;
    if (row.diskView.map) row.diskView.map.light(row.entryNumber);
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
