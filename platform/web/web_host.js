// The browser host's page side: the canvas, the menu bar and message boxes
// as page elements, the page's mouse, focus and visibility events queued for
// the game, sounds through Web Audio, and the settings folder kept in
// IndexedDB. Nothing here runs on a timer of its own: the game's loop sleeps
// in qz_web_wait until an event arrives or its next timer is due.
mergeInto(LibraryManager.library, {
  $QZ__postset: 'QZ.loadSettings(); Module["qzStore"] = QZ.store;',
  $QZ: {
    // The page's events for the game: [kind, id, x, y, state], kinds as
    // web_host.cpp's PageEvent.
    queue: [],
    wake: null,
    wakeTimer: 0,
    active: true,
    menuOpen: false,
    boxes: [],
    boxesOpened: 0,
    ctx: null,
    menu: [],
    bar: null,
    audio: null,
    sounds: {},
    soundSerial: 0,
    playing: null,
    SETTINGS_DIR: '/quarzel',
    CLIENT_WIDTH: 594,
    CLIENT_HEIGHT: 406,

    push: function(kind, id, x, y, state) {
      var e = [kind, id | 0, x | 0, y | 0, state | 0];
      QZ.queue.push(e);
      // The latest events, for the browser test.
      var log = Module['qzEvents'] = Module['qzEvents'] || [];
      log.push(e);
      if (log.length > 200) log.shift();
      if (QZ.wake) {
        var wake = QZ.wake;
        QZ.wake = null;
        if (QZ.wakeTimer) clearTimeout(QZ.wakeTimer);
        QZ.wakeTimer = 0;
        wake();
      }
    },

    // The settings folder: the files the page's storage (IndexedDB, per
    // site) holds, written into the program's file system before it starts;
    // files.cpp hands every replaced file back through store(). Without a
    // storage (refused, or failing) the program starts with none and
    // nothing it writes is kept.
    DB_NAME: 'quarzel',
    DB_STORE: 'files',
    db: null,

    loadSettings: function() {
      Module['preRun'] = Module['preRun'] || [];
      if (typeof Module['preRun'] == 'function') Module['preRun'] = [Module['preRun']];
      Module['preRun'].push(function() {
        FS.mkdir(QZ.SETTINGS_DIR);
        FS.chdir(QZ.SETTINGS_DIR);
        addRunDependency('qz-settings');
        var done = function(err) {
          if (err) console.warn('quarzel: stored settings not loaded: ' + err);
          removeRunDependency('qz-settings');
        };
        var request;
        try {
          request = indexedDB.open(QZ.DB_NAME, 1);
        } catch (e) {
          return done(e);
        }
        request.onupgradeneeded = function() {
          request.result.createObjectStore(QZ.DB_STORE);
        };
        request.onerror = function() {
          done(request.error);
        };
        request.onsuccess = function() {
          QZ.db = request.result;
          // Another page of the game may open a newer storage: this one
          // steps aside rather than block it.
          QZ.db.onversionchange = function() {
            QZ.db.close();
            QZ.db = null;
          };
          try {
            var store = QZ.db.transaction(QZ.DB_STORE).objectStore(QZ.DB_STORE);
            var cursor = store.openCursor();
            cursor.onsuccess = function() {
              var c = cursor.result;
              if (!c) return done();
              if (typeof c.key == 'string' && c.key.indexOf('/') < 0 &&
                  c.value instanceof Uint8Array)
                FS.writeFile(QZ.SETTINGS_DIR + '/' + c.key, c.value);
              c['continue']();
            };
            cursor.onerror = function() {
              done(cursor.error);
            };
          } catch (e) {
            done(e);
          }
        };
      });
    },

    // Keeps `data` as the file `name` and drops the file `drop` (if not
    // null) in one step; calls back with true once the storage has
    // committed it, false when it refused it.
    store: function(name, data, drop, callback) {
      var finish = function(ok, err) {
        if (!ok) console.warn('quarzel: ' + name + ' not stored: ' + err);
        if (ok) Module['qzStored'] = (Module['qzStored'] || 0) + 1;
        callback(ok);
      };
      if (!QZ.db) return finish(false, 'no storage');
      try {
        var tx = QZ.db.transaction(QZ.DB_STORE, 'readwrite');
        var files = tx.objectStore(QZ.DB_STORE);
        files.put(new Uint8Array(data), name);
        if (drop) files['delete'](drop);
        tx.oncomplete = function() {
          finish(true);
        };
        tx.onabort = function() {
          finish(false, tx.error);
        };
      } catch (e) {
        finish(false, e);
      }
    },

    // The client area's pixel under a pointer event (the canvas may be shown
    // scaled).
    clientPoint: function(e) {
      var r = Module['canvas'].getBoundingClientRect();
      var x = Math.floor((e.clientX - r.left) * QZ.CLIENT_WIDTH / r.width);
      var y = Math.floor((e.clientY - r.top) * QZ.CLIENT_HEIGHT / r.height);
      if (x < 0 || y < 0 || x >= QZ.CLIENT_WIDTH || y >= QZ.CLIENT_HEIGHT) return null;
      return [x, y];
    },

    setActive: function(active) {
      if (active == QZ.active) return;
      QZ.active = active;
      if (!active) QZ.closeMenu();
      QZ.push(3, 0, 0, 0, active ? 1 : 0);
    },

    // The page is active while it is visible and has the focus.
    refreshActive: function() {
      QZ.setActive(document.visibilityState != 'hidden' && document.hasFocus());
    },

    // The whole-number scale at which the menu bar and the client area fit
    // the browser window.
    fit: function() {
      var page = document.getElementById('qz-window');
      if (!page) return;
      var w = QZ.CLIENT_WIDTH, h = QZ.CLIENT_HEIGHT + 20;
      var s = Math.max(1, Math.min(Math.floor(window.innerWidth / w),
                                   Math.floor(window.innerHeight / h)));
      page.style.setProperty('--qz-scale', s);
    },

    // The menu bar: the popups of the bar, their drop-downs and one level of
    // sub-popups, opened by mouse in the manner of a desktop menu. Every
    // opening, move over an item and closing is reported as a menu
    // selection; a chosen item as a command, after the menu has closed.
    buildMenu: function() {
      var bar = QZ.bar;
      if (!bar) return;
      QZ.closeMenu();
      bar.textContent = '';
      QZ.menu.forEach(function(item, i) {
        var el = document.createElement('div');
        el.className = 'qz-bar-item';
        el.textContent = item.t;
        el.addEventListener('mousedown', function(e) {
          e.preventDefault();
          e.stopPropagation();
          if (QZ.menuOpen && QZ.openIndex == i) QZ.closeMenu();
          else QZ.openPopup(i);
        });
        el.addEventListener('mouseenter', function() {
          if (QZ.menuOpen && QZ.openIndex != i) QZ.openPopup(i);
        });
        bar.appendChild(el);
      });
    },

    makePopup: function(items, level) {
      var pop = document.createElement('div');
      pop.className = 'qz-popup';
      pop.addEventListener('mousedown', function(e) {
        e.preventDefault();
        e.stopPropagation();
      });
      items.forEach(function(item) {
        var el = document.createElement('div');
        if (item.sep) {
          el.className = 'qz-sep';
          pop.appendChild(el);
          return;
        }
        el.className = 'qz-item' + (item.p ? ' qz-sub' : '');
        el.textContent = item.t;
        el.addEventListener('mouseenter', function() {
          QZ.select(level, el, item);
        });
        el.addEventListener('mouseup', function() {
          if (!item.p) QZ.choose(item.id);
        });
        pop.appendChild(el);
      });
      return pop;
    },

    openPopup: function(i) {
      QZ.closeLevels(0);
      QZ.menuOpen = true;
      QZ.openIndex = i;
      var items = QZ.bar.children;
      for (var k = 0; k < items.length; ++k) items[k].classList.toggle('qz-open', k == i);
      var pop = QZ.makePopup(QZ.menu[i].p || [], 0);
      pop.style.left = items[i].offsetLeft + 'px';
      pop.style.top = 'var(--qz-bar)';
      QZ.bar.parentNode.appendChild(pop);
      QZ.levels = [{el: pop, sel: null}];
      QZ.push(2);
    },

    select: function(level, el, item) {
      var lv = QZ.levels[level];
      if (!lv || lv.sel == el) return;
      QZ.closeLevels(level + 1);
      if (lv.sel) lv.sel.classList.remove('qz-hot');
      lv.sel = el;
      el.classList.add('qz-hot');
      if (item.p) {
        var pop = QZ.makePopup(item.p, level + 1);
        pop.style.left = (lv.el.offsetLeft + lv.el.offsetWidth - 3) + 'px';
        pop.style.top = (lv.el.offsetTop + el.offsetTop - 3) + 'px';
        QZ.bar.parentNode.appendChild(pop);
        QZ.levels.push({el: pop, sel: null});
      }
      QZ.push(2);
    },

    closeLevels: function(from) {
      var levels = QZ.levels || [];
      while (levels.length > from) levels.pop().el.remove();
    },

    closeMenu: function() {
      if (!QZ.menuOpen) return;
      QZ.closeLevels(0);
      QZ.menuOpen = false;
      var items = QZ.bar ? QZ.bar.children : [];
      for (var k = 0; k < items.length; ++k) items[k].classList.remove('qz-open');
      QZ.push(2);
    },

    choose: function(id) {
      QZ.closeMenu();
      QZ.push(1, id);
    },

    // Sounds: the WAV files beside the page, fetched and decoded once, played
    // one at a time; a newer request cuts the one that plays (or is still
    // loading). A file that cannot be fetched or decoded plays nothing.
    audioContext: function() {
      if (!QZ.audio) {
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return null;
        try {
          QZ.audio = new AC();
        } catch (e) {
          return null;
        }
        Module['qzAudio'] = QZ.audio; // for the browser test
      }
      return QZ.audio;
    },

    play: function(name) {
      (Module['qzSounds'] = Module['qzSounds'] || []).push(name);
      var serial = ++QZ.soundSerial;
      if (QZ.playing) {
        try {
          QZ.playing.stop();
        } catch (e) {}
        QZ.playing = null;
      }
      var ac = QZ.audioContext();
      if (!ac) return;
      if (!QZ.sounds[name]) {
        QZ.sounds[name] = fetch(name)
            .then(function(r) {
              if (!r.ok) throw new Error(r.status);
              return r.arrayBuffer();
            })
            .then(function(data) {
              return new Promise(function(resolve, reject) {
                ac.decodeAudioData(data, resolve, reject);
              });
            })
            .catch(function() {
              return null;
            });
      }
      QZ.sounds[name].then(function(buffer) {
        if (!buffer || serial != QZ.soundSerial) return;
        var src = ac.createBufferSource();
        src.buffer = buffer;
        src.connect(ac.destination);
        src.onended = function() {
          if (QZ.playing == src) QZ.playing = null;
        };
        src.start();
        QZ.playing = src;
        (Module['qzPlayed'] = Module['qzPlayed'] || []).push(name);
      });
    },

    // A modal box inside the page: caption, optional exclamation sign, the
    // text and an OK button. Enter, Escape, Space or OK dismiss it.
    openBox: function(id, text, caption, exclamation) {
      QZ.closeMenu();
      var shade = document.createElement('div');
      shade.className = 'qz-shade';
      var box = document.createElement('div');
      box.className = 'qz-box';
      box.setAttribute('role', 'alertdialog');
      var cap = document.createElement('div');
      cap.className = 'qz-caption';
      cap.textContent = caption;
      var body = document.createElement('div');
      body.className = 'qz-body';
      if (exclamation) {
        var sign = document.createElement('div');
        sign.className = 'qz-exclamation';
        sign.textContent = '!';
        body.appendChild(sign);
      }
      var msg = document.createElement('div');
      msg.className = 'qz-text';
      msg.textContent = text;
      body.appendChild(msg);
      var ok = document.createElement('button');
      ok.className = 'qz-ok';
      ok.textContent = 'OK';
      var entry = {shade: shade};
      var dismiss = function() {
        if (entry.done) return;
        entry.done = true;
        shade.remove();
        QZ.boxes.splice(QZ.boxes.indexOf(entry), 1);
        if (QZ.boxes.length) QZ.boxes[QZ.boxes.length - 1].ok.focus();
        QZ.push(6, id);
      };
      entry.ok = ok;
      entry.dismiss = dismiss;
      ok.addEventListener('click', dismiss);
      shade.addEventListener('mousedown', function(e) {
        if (e.target != ok) e.preventDefault();
      });
      shade.addEventListener('keydown', function(e) {
        if (e.key == 'Enter' || e.key == 'Escape' || e.key == ' ') {
          e.preventDefault();
          dismiss();
        }
      });
      box.appendChild(cap);
      box.appendChild(body);
      box.appendChild(ok);
      shade.appendChild(box);
      // Over the game when it shows; before it does (an error at start-up)
      // on the page itself, and on the console as well.
      var win = document.getElementById('qz-window');
      if (win.hidden) {
        shade.classList.add('qz-page-shade');
        document.body.appendChild(shade);
        console.error('quarzel: ' + caption + ': ' + text);
      } else {
        win.appendChild(shade);
      }
      QZ.boxes.push(entry);
      ok.focus();
    },
  },

  qz_web_start__deps: ['$QZ'],
  qz_web_start: function() {
    var canvas = Module['canvas'];
    QZ.ctx = canvas.getContext('2d', {alpha: false});
    QZ.bar = document.getElementById('qz-menubar');
    canvas.addEventListener('mousemove', function(e) {
      if (QZ.menuOpen || QZ.boxes.length) return;
      var p = QZ.clientPoint(e);
      if (p) QZ.push(4, 0, p[0], p[1]);
    });
    // Any click lets the page make sound (browsers start audio suspended
    // until the first one); it is seen before the menu bar takes it.
    document.addEventListener('mousedown', function() {
      var ac = QZ.audioContext();
      if (ac && ac.state == 'suspended') ac.resume();
    }, true);
    // A click outside the menu closes it.
    document.addEventListener('mousedown', function() {
      QZ.closeMenu();
    });
    // Escape closes an open menu, as on the desktop; the page's own context
    // menu stays out of the game's window.
    document.addEventListener('keydown', function(e) {
      if (e.key == 'Escape' && QZ.menuOpen && !QZ.boxes.length) {
        e.preventDefault();
        QZ.closeMenu();
      }
    });
    document.getElementById('qz-window').addEventListener('contextmenu', function(e) {
      e.preventDefault();
    });
    window.addEventListener('blur', function() {
      QZ.setActive(false);
    });
    window.addEventListener('focus', QZ.refreshActive);
    document.addEventListener('visibilitychange', QZ.refreshActive);
    window.addEventListener('resize', QZ.fit);
    // Leaving the page for good closes the game as its close box would,
    // after its open boxes, top first.
    window.addEventListener('pagehide', function(e) {
      if (e.persisted) return;
      while (QZ.boxes.length) QZ.boxes[QZ.boxes.length - 1].dismiss();
      QZ.closeMenu();
      QZ.push(5);
    });
    QZ.active = document.visibilityState != 'hidden';
    QZ.fit();
    Module['qzPush'] = QZ.push;
  },

  qz_web_window__deps: ['$QZ'],
  qz_web_window: function(title) {
    document.title = UTF8ToString(title);
  },

  qz_web_show__deps: ['$QZ'],
  qz_web_show: function(shown) {
    document.getElementById('qz-window').hidden = !shown;
  },

  qz_web_menu__deps: ['$QZ'],
  qz_web_menu: function(json) {
    QZ.menu = JSON.parse(UTF8ToString(json));
    QZ.buildMenu();
  },

  qz_web_present__deps: ['$QZ'],
  qz_web_present: function(rgba, x, y, w, h) {
    var img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    QZ.ctx.putImageData(img, x, y);
    if (!Module['qzFirstPicture']) Module['qzFirstPicture'] = performance.now();
    Module['qzPresents'] = (Module['qzPresents'] || 0) + 1;
  },

  qz_web_poll__deps: ['$QZ'],
  qz_web_poll: function(out) {
    var e = QZ.queue.shift();
    if (!e) return 0;
    for (var i = 0; i < 5; ++i) HEAP32[(out >> 2) + i] = e[i];
    return 1;
  },

  // Sleeps until the page reports an event, or timeoutMs have passed (a
  // negative timeout: no time limit, no timer at all).
  qz_web_wait__deps: ['$QZ'],
  qz_web_wait: function(timeoutMs) {
    // Called again when the program resumes; handleSleep then finishes the
    // resumption, so every call must go through it.
    return Asyncify.handleSleep(function(wakeUp) {
      if (QZ.queue.length || timeoutMs == 0) {
        wakeUp(); // nothing to wait for: no sleep at all
        return;
      }
      QZ.wake = function() {
        Module['qzWakes'] = (Module['qzWakes'] || 0) + 1;
        wakeUp();
      };
      if (timeoutMs >= 0) {
        QZ.wakeTimer = setTimeout(function() {
          QZ.wakeTimer = 0;
          var wake = QZ.wake;
          QZ.wake = null;
          if (wake) wake();
        }, timeoutMs);
      }
    });
  },

  qz_web_play__deps: ['$QZ'],
  qz_web_play: function(name) {
    QZ.play(UTF8ToString(name));
  },

  qz_web_box_open__deps: ['$QZ'],
  qz_web_box_open: function(id, text, caption, exclamation) {
    QZ.openBox(id, UTF8ToString(text), UTF8ToString(caption), exclamation);
  },

  qz_web_end__deps: ['$QZ'],
  qz_web_end: function(code) {
    QZ.closeMenu();
    document.getElementById('qz-window').hidden = true;
    var ended = document.getElementById('qz-ended');
    if (ended) ended.hidden = false;
    Module['qzExitCode'] = code;
  },
});
