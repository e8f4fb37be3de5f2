// The page's engine: the WebAssembly runtime of the reader, the walk and d88 info, and what the
// page asks of it. It runs in a worker where the browser allows one, else in the page itself.
// The site's maker puts the runtime and its WebAssembly inside this function, so that its source
// is whole where the page hands it to a worker; nothing is ever fetched.
//
// Messages in, each with an id: {kind: "open", name, bytes} takes an image and answers with its
// report, as d88 info --json writes it; {kind: "zip", total} answers with the parts of a zip of
// its files as d88 extract writes them into a new folder, after {kind: "progress", done, total}
// on the way; {kind: "file", disk, file} answers with one file's bytes; {kind: "close"} drops
// the image.
function d88Engine(port) {
  "use strict";
  /* the runtime */
  const wasmBase64 = "/* the WebAssembly */";

  const lines = [];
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
    print(line) { lines.push(line); },
    printErr(line) { lines.push(line); },
    d88TakeBytes(view) { parts.push(view.slice()); },
    d88Progress(done, total) { port.postMessage({kind: "progress", id: current, done, total}); },
  });

  const pathOf = (id) => `/images/${id}`;

  // What a call returns, and the parts of bytes it handed on.
  function collect(call) {
    parts = [];
    const result = call();
    const taken = parts;
    parts = [];
    return [result, taken];
  }

  async function answer(message) {
    const engine = await runtime;
    current = message.id;
    const path = pathOf(message.id);
    switch (message.kind) {
      case "open": {
        engine.FS.mkdirTree(path);
        const image = `${path}/${message.name.replace(/\//g, "_")}`;
        engine.FS.writeFile(image, new Uint8Array(message.bytes));
        lines.length = 0;
        const status = engine.ccall("d88Info", "number", ["string"], [image]);
        return {kind: "report", id: message.id, status, report: lines.join("\n"), image};
      }
      case "zip": {
        const [files, taken] = collect(() => engine.ccall(
            "d88Zip", "number", ["string", "number"], [message.image, message.total]));
        return {kind: "zip", id: message.id, files, parts: taken, transfer: taken.map((p) => p.buffer)};
      }
      case "file": {
        const [found, taken] = collect(() => engine.ccall(
            "d88File", "number", ["string", "number", "number"],
            [message.image, message.disk, message.file]));
        return {kind: "file", id: message.id, found, parts: taken, transfer: taken.map((p) => p.buffer)};
      }
      case "close": {
        engine.FS.unlink(message.image);
        engine.FS.rmdir(message.image.replace(/\/[^/]*$/, ""));
        return {kind: "closed", id: message.id};
      }
    }
    return {kind: "error", id: message.id, text: `unknown request ${message.kind}`};
  }

  // One request at a time, in the order they came.
  let queue = Promise.resolve();
  port.onmessage = (event) => {
    queue = queue.then(() => answer(event.data)).then(
        (reply) => {
          const transfer = reply.transfer || [];
          delete reply.transfer;
          port.postMessage(reply, transfer);
        },
        (error) => port.postMessage({kind: "error", id: event.data.id, text: String(error)}));
  };
  runtime.then(() => port.postMessage({kind: "ready"}),
               (error) => port.postMessage({kind: "error", id: 0, text: String(error)}));
}
