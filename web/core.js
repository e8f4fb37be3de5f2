// The page's engine: the WebAssembly runtime of the reader, the walk and d88 info, and what the
// page asks of it. It runs in a worker where the browser allows one, else in the page itself.
// The site's maker puts the runtime and its WebAssembly inside this function, so that its source
// is whole where the page hands it to a worker; nothing is ever fetched.
//
// Messages in, each with an id: {kind: "open", name, bytes} takes an image and answers with its
// report, as d88 info --json writes it, the folder d88 extract names after it and the names of
// its halftrack files as the programs show them; {kind: "zip", image, total} answers with the
// parts of a zip of its files as d88 extract writes them, in the image's folder, with their
// problems, after {kind: "progress", done} on the way; {kind: "file", image, path} answers with
// one file's bytes, and {kind: "text", image, path} with its text; {kind: "filter", pattern,
// texts} answers with which texts the pattern matches; {kind: "map", image, disk} with the map of a
// disk: its tracks' records, each with what its file system keeps there; {kind: "close", image}
// drops the image. An image is extracted once, by d88 extract itself, when its files are first
// asked for.
function d88Engine(port) {
  "use strict";
  /* the runtime */
  const wasmBase64 = "/* the WebAssembly */";

  const lines = [];
  const problems = [];
  let printingProblems = false;
  let parts = [];
  let current = 0;  // the id of the message being answered
  const runtime = createD88Runtime({
    // The embedded bytes, handed over here, so that the runtime never fetches a file.
    instantiateWasm(imports, receive) {
      const text = atob(wasmBase64);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      WebAssembly.instantiate(bytes, imports).then((result) => receive(result.instance));
      return {};
    },
    print(line) {
      lines.push(line);
    },
    printErr(line) {
      (printingProblems ? problems : lines).push(line);
    },
    d88TakeBytes(view) {
      parts.push(view.slice());
    },
    d88Progress(done) {
      port.postMessage({kind: "progress", id: current, done});
    },
  });

  // Each image in a folder of its own, with the folder d88 extract writes into beside it.
  const images = new Map();  // its path: {folder, top, problems, extracted}

  // What a call returns, and the parts of bytes it handed on.
  function collect(call) {
    parts = [];
    const result = call();
    const taken = parts;
    parts = [];
    return [result, taken];
  }

  // Extracts the image, once, as d88 extract does, keeping what it says on standard error.
  function extracted(engine, path) {
    const image = images.get(path);
    if (!image.extracted) {
      problems.length = 0;
      printingProblems = true;
      // Run beside the image, so that its lines name it as d88 extract NAME does.
      const slash = path.lastIndexOf("/");
      engine.FS.chdir(path.slice(0, slash));
      try {
        engine.ccall(
            "d88Extract", "number", ["string", "string"], [path.slice(slash + 1), image.folder]);
      } finally {
        engine.FS.chdir("/");
        printingProblems = false;
      }
      image.problems = problems.map((line) => `${line}\n`).join("");
      image.extracted = true;
    }
    return image;
  }

  function bytesReply(kind, id, found, taken) {
    return {kind, id, found, parts: taken, transfer: taken.map((p) => p.buffer)};
  }

  async function answer(message) {
    const engine = await runtime;
    current = message.id;
    switch (message.kind) {
      case "open": {
        const path = `/images/${message.id}`;
        engine.FS.mkdirTree(path);
        const image = `${path}/${message.name.replace(/\//g, "_")}`;
        engine.FS.writeFile(image, new Uint8Array(message.bytes));
        lines.length = 0;
        const status = engine.ccall("d88Info", "number", ["string"], [image]);
        const top = engine.ccall("d88FolderName", "string", ["string"], [message.name]);
        images.set(
            image, {folder: `/extracted/${message.id}`, top, problems: "", extracted: false});
        const report = JSON.parse(lines.join("\n"));
        // Every name as the programs show it, control bytes as \xNN: of d88extract's file system
        // from its bytes, of a tree from its path.
        for (const disk of report.disks || []) {
          for (const file of disk.files) {
            file.shown = file.nameBytes !== undefined ?
                engine.ccall("d88ShownName", "string", ["string"], [file.nameBytes]) :
                engine.ccall("d88ShownText", "string", ["string"], [file.name]);
          }
        }
        return {kind: "report", id: message.id, status, report, image, top};
      }
      case "zip": {
        const image = extracted(engine, message.image);
        const count = image.problems === "" ? 0 : image.problems.split("\n").length - 1;
        const comment = count === 0 ?
            "" :
            `d88 extract had ${count} problem${count === 1 ? "" : "s"} with this image: ` +
                `see ${image.top}/PROBLEMS.txt`;
        const [files, taken] = collect(
            () => engine.ccall(
                "d88Zip", "number", ["string", "string", "string", "string"],
                [image.folder, image.top, image.problems, comment]));
        return {
          ...bytesReply("zip", message.id, files >= 0, taken),
          files,
          problems: image.problems
        };
      }
      case "file": {
        const image = extracted(engine, message.image);
        const path = `${image.folder}/${message.path}`;
        const found = engine.FS.analyzePath(path).exists;
        const taken = found ? [engine.FS.readFile(path)] : [];
        return bytesReply("file", message.id, found, taken);
      }
      case "text": {
        const image = extracted(engine, message.image);
        const [found, taken] = collect(
            () =>
                engine.ccall("d88Text", "number", ["string"], [`${image.folder}/${message.path}`]));
        return bytesReply("text", message.id, found === 1, taken);
      }
      case "map": {
        lines.length = 0;
        const found = engine.ccall(
            "d88DiskMap", "number", ["string", "number"], [message.image, message.disk]);
        return {
          kind: "map",
          id: message.id,
          map: found === 1 ? JSON.parse(lines.join("\n")) : null
        };
      }
      case "filter": {
        const marks = engine.ccall(
            "d88Filter", "string", ["string", "string"],
            [message.pattern, message.texts.join("\n")]);
        return {kind: "filtered", id: message.id, marks};
      }
      case "close": {
        const image = images.get(message.image);
        images.delete(message.image);
        engine.FS.unlink(message.image);
        engine.FS.rmdir(message.image.replace(/\/[^/]*$/, ""));
        if (image && image.extracted) removeTree(engine, image.folder);
        return {kind: "closed", id: message.id};
      }
    }
    return {kind: "error", id: message.id, text: `unknown request ${message.kind}`};
  }

  function removeTree(engine, path) {
    for (const name of engine.FS.readdir(path)) {
      if (name === "." || name === "..") continue;
      const inside = `${path}/${name}`;
      if (engine.FS.isDir(engine.FS.stat(inside).mode)) {
        removeTree(engine, inside);
      } else {
        engine.FS.unlink(inside);
      }
    }
    engine.FS.rmdir(path);
  }

  // One request at a time, in the order they came.
  let queue = Promise.resolve();
  port.onmessage = (event) => {
    queue = queue.then(() => answer(event.data)).then((reply) => {
      const transfer = reply.transfer || [];
      delete reply.transfer;
      port.postMessage(reply, transfer);
    }, (error) => port.postMessage({kind: "error", id: event.data.id, text: String(error)}));
  };
  runtime.then(
      () => port.postMessage({kind: "ready"}),
      (error) => port.postMessage({kind: "error", id: 0, text: String(error)}));
}
