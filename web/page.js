// The page: opens images with the file picker or by dropping them, shows what d88 info --json
// says of each, and saves files as d88 extract writes them. The work is the engine's
// (engine.js), in a worker where the browser allows one, so that the page stays responsive.
"use strict";

// What the tests read of the page: whether it is ready, where its engine runs, and any breach
// of its Content-Security-Policy.
window.d88Page = {ready: false, engine: "", violations: []};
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
      if (onProgress) onProgress(message.done, message.total);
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
const busy = document.getElementById("busy");
const busyText = document.getElementById("busy-text");
const busyProgress = document.getElementById("busy-progress");

function showBusy(text, done = null, total = null) {
  busy.hidden = false;
  busyText.textContent = text;
  if (done === null) {
    busyProgress.removeAttribute("value");
  } else {
    busyProgress.max = total;
    busyProgress.value = done;
  }
}

function element(tag, properties = {}, children = []) {
  const made = document.createElement(tag);
  for (const [key, value] of Object.entries(properties)) {
    if (key === "class") {
      made.className = value;
    } else if (key.startsWith("data-")) {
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

// The name of the folder d88 extract makes for an image, for its zip: the file name without its
// ending.
function baseName(name) {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : `${name}_files`;
}

function save(parts, name, type) {
  const url = URL.createObjectURL(new Blob(parts, {type}));
  const link = element("a", {href: url, download: name});
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// A file's status as d88 info's text says it.
function statusText(file) {
  let text = file.status;
  if (file.status === "short") text = `short: ${file.bytesReadable} of ${file.size} bytes`;
  if (file.stop) text += `; ${file.stop.text}`;
  if (file.sameNameAs) {
    text += `; same name as disk ${file.sameNameAs.disk} entry ${file.sameNameAs.file}`;
  }
  return text;
}

function warningList(warnings) {
  return element("ul", {class: "warnings"},
                 warnings.map((w) => element("li", {class: "warning", "data-code": w.code},
                                             [`warning: ${w.text}`])));
}

const kVerdicts = {
  "sound": "Sound: nothing is damaged.",
  "damaged": "Damaged: see the warnings.",
  "damaged-files": "Damaged: some files cannot be read whole.",
  "not-a-d88-image": "This does not look like a D88 image.",
};

function fileTable(image, disk) {
  const head = element("tr", {}, ["Name", "Size", "Memory offset", "Status", "Saved as", ""].map(
      (text, k) => element("th", {scope: "col", class: k === 2 ? "wide" : ""}, [text])));
  const rows = disk.files.map((file, index) => {
    const known = file.size !== null;
    const saveable = file.path !== null && file.status !== "unreadable";
    const button = saveable ? element("button", {type: "button", textContent: "Save"}) : "";
    if (saveable) {
      const name = file.path.slice(file.path.lastIndexOf("/") + 1);
      button.setAttribute("aria-label", `Save ${file.path}`);
      button.addEventListener("click", () => saveOne(image, disk.index, index, name));
    }
    return element("tr", {"data-disk": disk.index, "data-file": index, "data-status": file.status,
                          "data-path": file.path === null ? "" : file.path}, [
      element("td", {class: "name"}, [file.name]),
      element("td", {class: "number"}, [known ? String(file.size) : "-"]),
      element("td", {class: "number wide"}, [known ? hex(file.memoryOffset, 4) : "-"]),
      element("td", {class: `status-${file.status}`}, [statusText(file)]),
      element("td", {class: "path"}, [file.path === null ? "not written again" : file.path]),
      element("td", {}, [button]),
    ]);
  });
  return element("div", {class: "scroll"}, [
    element("table", {}, [element("thead", {}, [head]), element("tbody", {}, rows)])]);
}

function diskSection(image, disk) {
  const name = disk.name === "" ? "" : ` “${disk.name}”`;
  const details = `${disk.media}, ${disk.writeProtected ? "write-protected" : "not write-protected"}` +
                  `, ${disk.tracksPresent} track${disk.tracksPresent === 1 ? "" : "s"}, ` +
                  `${disk.size} bytes at offset ${disk.offset}`;
  const children = [element("h3", {}, [`Disk ${disk.index}${name}`]), element("p", {}, [details])];
  if (disk.warnings.length > 0) children.push(warningList(disk.warnings));
  if (disk.directory === "unreadable") {
    children.push(element("p", {}, ["No directory: blank or another file system."]));
  } else {
    if (disk.directory === "partial") {
      children.push(element("p", {class: "warning"},
                            ["The directory is cut short: only the entries read are listed."]));
    }
    children.push(fileTable(image, disk));
  }
  return element("section", {class: "disk", "data-disk": disk.index}, children);
}

async function saveOne(image, disk, file, name) {
  const reply = await engine.request({kind: "file", image: image.path, disk, file});
  if (reply.found) save(reply.parts, name, "application/octet-stream");
}

async function saveAll(image, button) {
  button.disabled = true;
  const zipName = `${baseName(image.name)}.zip`;
  showBusy(`Making ${zipName}`, 0, image.files);
  try {
    const reply = await engine.request({kind: "zip", image: image.path, total: image.files}, [],
                                       (done, total) => showBusy(`Making ${zipName}`, done, total));
    save(reply.parts, zipName, "application/zip");
  } finally {
    busy.hidden = true;
    button.disabled = false;
  }
}

function showReport(name, reply) {
  const report = JSON.parse(reply.report);
  const section = element("section", {class: "image"}, [element("h2", {}, [name])]);
  document.getElementById("reports").append(section);
  if (report.error) {
    section.append(element("p", {class: "verdict-not-a-d88-image"}, [report.error.text]));
    return;
  }
  const image = {name, path: reply.image, files: 0};
  for (const disk of report.disks) {
    image.files += disk.files.filter((f) => f.path !== null && f.status !== "unreadable").length;
  }
  const disks = report.disks.length;
  section.dataset.verdict = report.verdict;
  const warned = report.warnings.length > 0 || report.disks.some((d) => d.warnings.length > 0);
  const verdict = report.verdict === "damaged" && !warned ? "damaged-files" : report.verdict;
  section.append(element("p", {class: `verdict-${report.verdict}`},
                         [`${disks} disk${disks === 1 ? "" : "s"}. ${kVerdicts[verdict]}`]));
  if (report.warnings.length > 0) section.append(warningList(report.warnings));
  if (report.foundAgain) {
    const [first, last] = report.foundAgain.disks;
    const [same, lastSame] = report.foundAgain.sameAs;
    section.append(element("p", {class: "found-again"}, [
      `Disk${first === last ? ` ${first}` : `s ${first} to ${last}`}: the same ` +
      `disk${same === lastSame ? ` as disk ${same}` : `s as disks ${same} to ${lastSame}`}` +
      `, found again by the scan.`]));
  }
  if (report.verdict !== "not-a-d88-image") {
    const button = element("button", {type: "button", class: "save-all",
                                      textContent: `Save all ${image.files} files as ${baseName(name)}.zip`});
    button.addEventListener("click", () => saveAll(image, button));
    section.append(element("p", {}, [button]));
    for (const disk of report.disks) section.append(diskSection(image, disk));
  }
}

async function openImages(files) {
  for (const file of files) {
    showBusy(`Reading ${file.name}`);
    try {
      const bytes = await file.arrayBuffer();
      const reply = await engine.request({kind: "open", name: file.name, bytes}, [bytes]);
      showReport(file.name, reply);
    } catch (error) {
      const section = element("section", {class: "image"}, [element("h2", {}, [file.name])]);
      section.append(element("p", {class: "verdict-not-a-d88-image"}, [String(error.message)]));
      document.getElementById("reports").append(section);
    }
  }
  busy.hidden = true;
}

const input = document.getElementById("images");
input.addEventListener("change", () => {
  openImages(Array.from(input.files));
  input.value = "";
});
const drop = document.getElementById("drop");
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  drop.classList.add("over");
});
document.addEventListener("dragleave", () => drop.classList.remove("over"));
document.addEventListener("drop", (event) => {
  event.preventDefault();
  drop.classList.remove("over");
  openImages(Array.from(event.dataTransfer.files));
});
engine.ready.then(() => { window.d88Page.ready = true; });
