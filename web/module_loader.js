// The module's wasm sits in the page as base64 text in a data block just
// before this script, and is compiled here as soon as it is parsed, with
// neither a fetch nor emscripten's own decoding. Compiled at once, it lets
// TitrationModule() start the module within the page's first task, instead
// of waiting behind the parser's and the layout's work for an asynchronous
// compile to be handed back.
"use strict";

// A WebAssembly.Module, or a promise of one.
const titrationWasm = (() => {
  let bytes;
  try {
    const block = document.getElementById("module-wasm");
    const text = block.textContent;
    block.remove();  // read once; the text need not stay in the document
    bytes = Uint8Array.fromBase64
      ? Uint8Array.fromBase64(text)
      : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    return new WebAssembly.Module(bytes);
  } catch (error) {
    // A browser that compiles only small modules on the page's own thread
    // says so with a RangeError; it compiles this one in the background.
    if (error instanceof RangeError && bytes) return WebAssembly.compile(bytes);
    // Handed to TitrationModule()'s caller; marked handled here so that the
    // time until the page's script asks is not taken for an unhandled failure.
    const failed = Promise.reject(error);
    failed.catch(() => {});
    return failed;
  }
})();

// A started module, as emscripten's factory gives it, from the compiled
// module; rejected when it cannot be instantiated or started.
function TitrationModule() {
  return Promise.resolve(titrationWasm).then((compiled) => {
    let failure = null;
    const started = createTitrationModule({
      instantiateWasm(imports, receive) {
        try {
          receive(new WebAssembly.Instance(compiled, imports));
        } catch (error) {
          failure = error;
        }
        return {};
      },
    });
    return failure ? Promise.reject(failure) : started;
  });
}
