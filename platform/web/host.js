// The browser host's page side: the canvas, the menu bar and message boxes
// as page elements, the page's pointer, keyboard, focus and visibility
// events queued for the game, sounds through Web Audio, and the settings
// folder kept in IndexedDB. Nothing here runs on a timer of its own: the
// game's loop sleeps in qz_web_wait until an event arrives or its next timer
// is due.
mergeInto(LibraryManager.library, {
  $QZ__postset: 'QZ.loadSettings(); Module["qzStore"] = QZ.store;',
  $QZ: {
    // What the page reports to the program: [kind, id, x, y, state]. The
    // kinds are web_host.cpp's PageEvent, which hands its own table to
    // qz_web_start; the browser test checks that the two agree.
    EVENTS: {
      COMMAND: 1,       // id: the chosen menu item
      MENU_SELECT: 2,   // the menu opened, moved or closed
      ACTIVATE: 3,      // state: 1 active, 0 not
      MOUSE_MOVE: 4,    // x, y: the client area's pixel
      CLOSE: 5,         // the page is left for good
      BOX_DISMISSED: 6, // id: the box
    },
    queue: [],
    wake: null,
    wakeTimer: 0,
    active: true,
    boxes: [],
    ctx: null,
    menu: [],
    bar: null,
    // The menu: closed, its bar lit (by the keyboard) or a popup open.
    mode: 'closed',
    barSel: -1,
    levels: [],
    altAlone: false,
    audio: null,
    sounds: {},
    buffers: {},
    soundSerial: 0,
    playing: null,
    // The visible client area, as the program gives it (qz_web_start).
    CLIENT_WIDTH: 0,
    CLIENT_HEIGHT: 0,
    BAR_HEIGHT: 20,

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

    // The settings folder: the files the page's storage holds, read by the
    // page itself while the program loads (quarzel.html, Module.qzSettings).
    // The program waits for them before it starts and takes them into its
    // folder (memfiles.cpp); files.cpp hands every replaced file back
    // through store(). Without a storage (refused, or failing) the program
    // starts with none and nothing it writes is kept.
    settings: null,

    loadSettings: function() {
      var settings = QZ.settings = Module['qzSettings'] =
          Module['qzSettings'] || {db: null, files: []};
      if (settings.files) return;
      Module['preRun'] = Module['preRun'] || [];
      if (typeof Module['preRun'] == 'function') Module['preRun'] = [Module['preRun']];
      Module['preRun'].push(function() {
        if (settings.files) return;
        addRunDependency('qz-settings');
        settings.onread = function() {
          removeRunDependency('qz-settings');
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
      var settings = QZ.settings;
      if (!settings || !settings.whenOpen) return finish(false, 'no storage');
      // The program may start before a storage made for this visit is open.
      settings.whenOpen(function() {
        if (!settings.db) return finish(false, 'no storage');
        try {
          var tx = settings.db.transaction('files', 'readwrite');
          var files = tx.objectStore('files');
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
      });
    },

    // The client area's pixel under a pointer; null outside it, unless
    // `clamp` (a finger steering keeps its nearest pixel).
    clientPoint: function(e, clamp) {
      var r = Module['canvas'].getBoundingClientRect();
      var x = Math.floor((e.clientX - r.left) * QZ.CLIENT_WIDTH / r.width);
      var y = Math.floor((e.clientY - r.top) * QZ.CLIENT_HEIGHT / r.height);
      if (clamp) {
        x = Math.max(0, Math.min(QZ.CLIENT_WIDTH - 1, x));
        y = Math.max(0, Math.min(QZ.CLIENT_HEIGHT - 1, y));
      }
      if (x < 0 || y < 0 || x >= QZ.CLIENT_WIDTH || y >= QZ.CLIENT_HEIGHT) return null;
      return [x, y];
    },

    setActive: function(active) {
      if (active == QZ.active) return;
      QZ.active = active;
      if (!active) QZ.closeMenu();
      QZ.push(QZ.EVENTS.ACTIVATE, 0, 0, 0, active ? 1 : 0);
    },

    // The page is active while it is visible and has the focus.
    refreshActive: function() {
      QZ.setActive(document.visibilityState != 'hidden' && document.hasFocus());
    },

    // The scale at which the menu bar and the client area fit the page's
    // viewport: the largest whole one, pixels kept square and crisp; below
    // one (a phone) exactly what fits, smoothly scaled so that no line of
    // the board is lost.
    fit: function() {
      var page = document.getElementById('qz-window');
      if (!page || !QZ.CLIENT_WIDTH) return;
      var fits = Math.min(window.innerWidth / QZ.CLIENT_WIDTH,
                          window.innerHeight / (QZ.CLIENT_HEIGHT + QZ.BAR_HEIGHT));
      var s = fits >= 1 ? Math.floor(fits) : fits;
      page.style.setProperty('--qz-scale', s);
      page.classList.toggle('qz-smooth', s < 1);
    },

    // The menu bar: the popups of the bar, their drop-downs and one level of
    // sub-popups, by pointer (mouse, pen or finger) and by keyboard as a
    // desktop menu is. Every opening, move and closing is reported as a menu
    // selection; a chosen item as a command, after the menu has closed.
    notify: function() {
      QZ.push(QZ.EVENTS.MENU_SELECT);
    },

    buildMenu: function() {
      var bar = QZ.bar;
      if (!bar) return;
      QZ.closeMenu();
      bar.textContent = '';
      QZ.menu.forEach(function(item, i) {
        var el = document.createElement('div');
        el.className = 'qz-bar-item';
        el.textContent = item.t;
        el.addEventListener('pointerdown', function(e) {
          e.preventDefault();
          e.stopPropagation();
          if (QZ.mode == 'open' && QZ.barSel == i) QZ.closeMenu();
          else QZ.openPopup(i, false);
        });
        el.addEventListener('pointerenter', function(e) {
          if (e.pointerType == 'mouse' && QZ.mode == 'open' && QZ.barSel != i)
            QZ.openPopup(i, false);
        });
        bar.appendChild(el);
      });
    },

    lightBar: function() {
      var items = QZ.bar.children;
      for (var k = 0; k < items.length; ++k)
        items[k].classList.toggle('qz-open', QZ.mode != 'closed' && k == QZ.barSel);
    },

    // The bar lit at item i, no popup open (F10, Alt, Escape from a popup).
    enterBar: function(i) {
      QZ.closeLevels(0);
      QZ.mode = 'bar';
      QZ.barSel = i;
      QZ.lightBar();
      QZ.notify();
    },

    makePopup: function(items, level) {
      var pop = document.createElement('div');
      pop.className = 'qz-popup';
      pop.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        e.stopPropagation();
      });
      var rows = items.map(function(item, k) {
        var el = document.createElement('div');
        pop.appendChild(el);
        if (item.sep) {
          el.className = 'qz-sep';
          return el;
        }
        el.className = 'qz-item' + (item.p ? ' qz-sub' : '');
        el.textContent = item.t;
        el.addEventListener('pointerenter', function() {
          QZ.setItemSel(level, k);
        });
        el.addEventListener('pointerup', function() {
          if (item.p) {
            // A tap opens the sub-popup that a mouse opens by moving there.
            QZ.setItemSel(level, k);
            if (QZ.levels.length == level + 1) QZ.openSub(false);
          } else {
            QZ.choose(item.id);
          }
        });
        return el;
      });
      return {el: pop, items: items, rows: rows, sel: -1};
    },

    // Opens the bar's popup i, with its first item lit when `first`.
    openPopup: function(i, first) {
      QZ.closeLevels(0);
      QZ.mode = 'open';
      QZ.barSel = i;
      QZ.lightBar();
      var lv = QZ.makePopup(QZ.menu[i].p || [], 0);
      lv.el.style.left = QZ.bar.children[i].offsetLeft + 'px';
      lv.el.style.top = 'var(--qz-bar)';
      QZ.bar.parentNode.appendChild(lv.el);
      QZ.levels = [lv];
      if (first) QZ.light(lv, QZ.step(lv, -1, 1));
      QZ.notify();
    },

    light: function(lv, k) {
      if (lv.sel >= 0) lv.rows[lv.sel].classList.remove('qz-hot');
      lv.sel = k;
      if (k >= 0) lv.rows[k].classList.add('qz-hot');
    },

    // Lights item k of a level; a sub-popup item opens its popup too, as a
    // desktop menu does under the mouse.
    setItemSel: function(level, k) {
      var lv = QZ.levels[level];
      if (!lv || lv.sel == k) return;
      QZ.closeLevels(level + 1);
      QZ.light(lv, k);
      if (lv.items[k].p) QZ.openSub(false, true);
      QZ.notify();
    },

    // Opens the lit item's sub-popup beside its level.
    openSub: function(first, quiet) {
      var parent = QZ.levels[QZ.levels.length - 1];
      var item = parent.items[parent.sel];
      if (!item || !item.p) return;
      var lv = QZ.makePopup(item.p, QZ.levels.length);
      var row = parent.rows[parent.sel];
      lv.el.style.left = (parent.el.offsetLeft + parent.el.offsetWidth - 3) + 'px';
      lv.el.style.top = (parent.el.offsetTop + row.offsetTop - 3) + 'px';
      QZ.bar.parentNode.appendChild(lv.el);
      QZ.levels.push(lv);
      if (first) QZ.light(lv, QZ.step(lv, -1, 1));
      if (!quiet) QZ.notify();
    },

    closeLevels: function(from) {
      while (QZ.levels.length > from) QZ.levels.pop().el.remove();
    },

    closeMenu: function() {
      if (QZ.mode == 'closed') return;
      QZ.closeLevels(0);
      QZ.mode = 'closed';
      QZ.lightBar();
      QZ.notify();
    },

    choose: function(id) {
      QZ.closeMenu();
      QZ.push(QZ.EVENTS.COMMAND, id);
    },

    // The next item from `from` in direction dir that is no separator,
    // round the ends.
    step: function(lv, from, dir) {
      var n = lv.items.length;
      for (var i = 1; i <= n; ++i) {
        var k = ((from + dir * i) % n + n) % n;
        if (!lv.items[k].sep) return k;
      }
      return -1;
    },

    // The keyboard, as a desktop menu takes it: F10 or Alt alone opens and
    // closes the bar, the arrows walk it, Enter chooses or opens, Escape
    // goes back one step.
    onKey: function(e) {
      if (QZ.boxes.length || !QZ.menu.length) return;
      var key = e.key;
      if (key == 'Alt') {
        if (e.type == 'keydown') {
          QZ.altAlone = !e.repeat;
        } else if (QZ.altAlone) {
          QZ.altAlone = false;
          if (QZ.mode == 'closed') QZ.enterBar(0);
          else QZ.closeMenu();
        }
        e.preventDefault();
        return;
      }
      if (e.type != 'keydown') return;
      QZ.altAlone = false;
      if (key == 'F10') {
        e.preventDefault();
        if (QZ.mode == 'closed') QZ.enterBar(0);
        else QZ.closeMenu();
        return;
      }
      if (QZ.mode == 'closed') return;
      var n = QZ.menu.length, levels = QZ.levels.length;
      var deepest = QZ.levels[levels - 1];
      var moveBar = function(dir) {
        var next = (QZ.barSel + dir + n) % n;
        if (QZ.mode == 'open') QZ.openPopup(next, true);
        else QZ.enterBar(next);
      };
      switch (key) {
      case 'Escape':
        if (levels == 2) {
          QZ.closeLevels(1);
          QZ.notify();
        } else if (QZ.mode == 'open') {
          QZ.enterBar(QZ.barSel);
        } else {
          QZ.closeMenu();
        }
        break;
      case 'ArrowLeft':
        if (levels == 2) {
          QZ.closeLevels(1);
          QZ.notify();
        } else {
          moveBar(-1);
        }
        break;
      case 'ArrowRight':
        if (levels == 1 && deepest.sel >= 0 && deepest.items[deepest.sel].p)
          QZ.openSub(true);
        else
          moveBar(+1);
        break;
      case 'ArrowDown':
      case 'ArrowUp':
        var dir = key == 'ArrowDown' ? 1 : -1;
        if (QZ.mode == 'bar') {
          QZ.openPopup(QZ.barSel, false);
          QZ.light(QZ.levels[0], QZ.step(QZ.levels[0], dir > 0 ? -1 : 0, dir));
        } else {
          var from = deepest.sel >= 0 ? deepest.sel : (dir > 0 ? -1 : 0);
          QZ.light(deepest, QZ.step(deepest, from, dir));
          QZ.notify();
        }
        break;
      case 'Enter':
        if (QZ.mode == 'bar') {
          QZ.openPopup(QZ.barSel, true);
        } else if (deepest.sel >= 0) {
          var item = deepest.items[deepest.sel];
          if (item.p) QZ.openSub(true);
          else QZ.choose(item.id);
        }
        break;
      default:
        return;
      }
      e.preventDefault();
    },

    // Sounds: the WAV files beside the page, all fetched and decoded as soon
    // as the first gesture lets the page make sound, then played at once
    // when asked for, one at a time: a newer one cuts the one that plays
    // (or, before it has been decoded, the one still loading). A file that
    // cannot be fetched or decoded plays nothing.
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

    load: function(name) {
      var ac = QZ.audioContext();
      if (!ac) return null;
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
            .then(function(buffer) {
              QZ.buffers[name] = buffer;
              (Module['qzDecoded'] = Module['qzDecoded'] || []).push(name);
              return buffer;
            })
            .catch(function() {
              return null;
            });
      }
      return QZ.sounds[name];
    },

    // The first gesture: the sound is let out, and every sound loads.
    gesture: function() {
      var ac = QZ.audioContext();
      if (!ac) return;
      if (ac.state == 'suspended') ac.resume();
      (Module['qzSoundFiles'] || []).forEach(QZ.load);
    },

    play: function(name) {
      var asked = performance.now();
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
      var start = function(buffer) {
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
        (Module['qzSoundDelays'] = Module['qzSoundDelays'] || []).push(performance.now() - asked);
      };
      if (QZ.buffers[name]) start(QZ.buffers[name]);
      else QZ.load(name).then(start);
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
        QZ.push(QZ.EVENTS.BOX_DISMISSED, id);
      };
      entry.ok = ok;
      entry.dismiss = dismiss;
      ok.addEventListener('click', dismiss);
      shade.addEventListener('pointerdown', function(e) {
        e.stopPropagation();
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

  // width, height: the visible client area; events: the program's table of
  // event kinds, as JSON.
  qz_web_start__deps: ['$QZ'],
  qz_web_start: function(width, height, events) {
    QZ.CLIENT_WIDTH = width;
    QZ.CLIENT_HEIGHT = height;
    Module['qzHostEvents'] = JSON.parse(UTF8ToString(events));
    Module['qzPageEvents'] = QZ.EVENTS;
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    var page = document.getElementById('qz-window');
    page.style.setProperty('--qz-client-width', width + 'px');
    page.style.setProperty('--qz-client-height', height + 'px');
    QZ.ctx = canvas.getContext('2d', {alpha: false});
    QZ.bar = document.getElementById('qz-menubar');
    // The mouse steers where it is over the board; a finger (or pen) held
    // on the board steers wherever it goes, as long as it is down.
    var steer = function(e) {
      if (QZ.mode != 'closed' || QZ.boxes.length) return;
      var touch = e.pointerType != 'mouse';
      if (touch && e.type == 'pointermove' && !e.buttons) return;
      var p = QZ.clientPoint(e, touch);
      if (p) QZ.push(QZ.EVENTS.MOUSE_MOVE, 0, p[0], p[1]);
    };
    canvas.addEventListener('pointermove', steer);
    canvas.addEventListener('pointerdown', steer);
    // Any gesture lets the page make sound (browsers start audio suspended
    // until the first one); it is seen before the menu bar takes it.
    document.addEventListener('pointerdown', QZ.gesture, true);
    document.addEventListener('keydown', QZ.gesture, true);
    // A press outside the menu closes it.
    document.addEventListener('pointerdown', function() {
      QZ.closeMenu();
    });
    document.addEventListener('keydown', QZ.onKey);
    document.addEventListener('keyup', QZ.onKey);
    // The page's own context menu stays out of the game's window.
    page.addEventListener('contextmenu', function(e) {
      e.preventDefault();
    });
    window.addEventListener('blur', function() {
      QZ.setActive(false);
    });
    window.addEventListener('focus', QZ.refreshActive);
    document.addEventListener('visibilitychange', QZ.refreshActive);
    window.addEventListener('resize', QZ.fit);
    // Leaving the page: kept for going back (the back-forward cache) it
    // pauses as a hidden page does; left for good, the game closes as its
    // close box would, after its open boxes, top first.
    window.addEventListener('pagehide', function(e) {
      if (e.persisted) {
        QZ.setActive(false);
        return;
      }
      while (QZ.boxes.length) QZ.boxes[QZ.boxes.length - 1].dismiss();
      QZ.closeMenu();
      QZ.push(QZ.EVENTS.CLOSE);
    });
    window.addEventListener('pageshow', QZ.refreshActive);
    QZ.active = document.visibilityState != 'hidden';
    QZ.fit();
    Module['qzPush'] = QZ.push;
    Module['qzMenu'] = function() {
      return QZ.menu;
    };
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
    if (!Module['qzFirstPicture']) {
      Module['qzFirstPicture'] = performance.now();
      // The page's files are kept for later visits once the game shows:
      // the worker starts when the page is idle, so that its start and its
      // downloads do not hold up the frame that shows this picture.
      if (Module['qzServiceWorker'] && 'serviceWorker' in navigator) {
        var register = function() {
          navigator.serviceWorker.register(Module['qzServiceWorker']).catch(function(e) {
            console.warn('quarzel: no offline copy: ' + e);
          });
        };
        if (window.requestIdleCallback) requestIdleCallback(register, {timeout: 1000});
        else setTimeout(register, 100);
      }
    }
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

  // The program has ended: the page says so and offers to start it again.
  qz_web_end__deps: ['$QZ'],
  qz_web_end: function(code) {
    QZ.closeMenu();
    document.getElementById('qz-window').hidden = true;
    var ended = document.getElementById('qz-ended');
    if (ended) {
      ended.hidden = false;
      var again = document.getElementById('qz-again');
      again.onclick = function() {
        location.reload();
      };
      again.focus();
    }
    Module['qzExitCode'] = code;
  },
});
