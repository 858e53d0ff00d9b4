// Under node the module sees the process's environment, as a native
// program would (emscripten gives it a fixed, made-up one otherwise).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
