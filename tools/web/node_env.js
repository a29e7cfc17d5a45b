// The web build under node: the program reads HOME, XDG_* and EMBERPATH_* through getenv, which
// sees only what is in ENV before main() starts.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
