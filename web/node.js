// The browser build under node (the headless checks): main runs with the command line, and the
// data package and the .wasm are read from beside this script. Placed before everything else
// in purrwagon.js, as the data package's loader looks for its file as soon as it runs.
if (typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string') {
  var Module = typeof Module !== 'undefined' ? Module : {};
  // The data package and the .wasm lie beside this script, wherever node is started from.
  Module.locateFile = function(name) { return require('path').join(__dirname, name); };
  // Node 18+ has fetch, which the runtime would try on a file path.
  Module.instantiateWasm = function(imports, receive) {
    var file = require('path').join(__dirname, 'purrwagon.wasm');
    WebAssembly.instantiate(require('fs').readFileSync(file), imports)
        .then(function(r) { receive(r.instance, r.module); });
    return {};
  };
  Module.onRuntimeInitialized = function() {
    var status = Module.callMain(process.argv.slice(2));
    process.exitCode = typeof status === 'number' ? status : 0;
  };
}
