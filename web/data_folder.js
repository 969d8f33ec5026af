// The game's data folder in the browser (engine::DataFolder::kBrowserPath): a folder of the page's
// file system backed by IndexedDB. It is read in before the game starts, and every write the game
// reports (DataFolder::Persist) is copied out, so a reload finds the save and the analytics log.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var path = '/bedlam-data';
  FS.mkdir(path);
  FS.mount(IDBFS, {}, path);
  addRunDependency('bedlam-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('bedlam: the saved game could not be read from the browser storage: ' + err);
    removeRunDependency('bedlam-data');
  });
});

// One copy at a time; writes made during a copy are taken by one more copy after it.
(function () {
  var copying = false;
  var again = false;
  Module['bedlamPersistPending'] = function () { return copying || again; };
  Module['bedlamPersistData'] = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('bedlam: the game could not be saved in the browser storage: ' + err);
      if (again) {
        again = false;
        Module['bedlamPersistData']();
      }
    });
  };
})();
