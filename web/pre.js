// Runs before the game starts in the page: the data folder on IndexedDB, loaded before the first
// scene and copied back after every store commit; the game's command line for a browser.
Module.arguments = Module.arguments || [];
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = "/data";
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  ENV.XDG_DATA_HOME = root;
  addRunDependency("rotorcity-data");
  FS.syncfs(true, function (error) {
    if (error) console.warn("rotorcity: the saved progress could not be read: " + error);
    removeRunDependency("rotorcity-data");
  });

  // One copy at a time; a commit during a copy asks for one more after it. A failure is handed
  // to the game once, at its next commit.
  var running = false;
  var again = false;
  var failure = null;
  function copy() {
    running = true;
    again = false;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) failure = String(error && error.message ? error.message : error);
      if (again) copy();
    });
  }
  Module.rotorcitySyncData = function () {
    var told = failure;
    failure = null;
    if (running) again = true; else copy();
    return told;
  };
});

// The test hook: the game's state dump as an object (see the README's web section).
Module.rotorcityState = function () {
  var text = Module._rotorcity_state_dump(Module.rotorcityWorld);
  var state = JSON.parse(UTF8ToString(text));
  Module._free(text);
  return state;
};
