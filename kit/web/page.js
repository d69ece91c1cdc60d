// The page's side of the kit's web back-end (web_backend.cpp): the canvas
// the program's frames go to, the sleep its waits become, full screen, and
// the program's output and end shown under the canvas. The build puts this
// in front of the program's own .js file; the page (page.html.in) holds
// the elements it names.
var kitPage = (function () {
  const box = document.getElementById('screen-box');
  const canvas = document.getElementById('screen');
  const output = document.getElementById('output');
  const status = document.getElementById('status');
  const ctx = canvas.getContext('2d', {alpha: false});
  let wakeUp = null;
  let timer = 0;
  // sharp and whole: the mode's picture, and the blocks it is copied in.
  let mode = null, modeCtx = null, blocks = null;

  // The PC speaker: a square-wave oscillator of the page's Web Audio,
  // through a gain that lets it be heard or not. A browser starts a page's
  // sound only after the user has touched the page (a key, a click, a tap),
  // so the audio context is made at the first tone after such a gesture,
  // or at the gesture when the program has sounded before it; a tone asked
  // for before any gesture is not heard, and a program that sounds nothing
  // makes no context. The changes keep the spacing of the kit's times: the
  // first of a passage is put a little ahead of the audio clock, the rest
  // as far after it as the kit's clock says.
  const kPitHz = 1193182, kVolume = 0.25, kLead = 0.05;
  let audio = null;     // {ctx, osc, gain}, once made
  let gestured = false;  // the user has touched the page
  let sounding = 0;      // the count the program asked for last
  let offset = 0;        // an audio time is the kit's time plus this
  let scheduledTo = 0;   // the audio time of the last change put on the gain
  let anchor = true;     // the next change begins a passage whatever sounds

  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    const ctx = new Context();
    const osc = ctx.createOscillator(), gain = ctx.createGain();
    osc.type = 'square';
    gain.gain.value = 0;
    osc.connect(gain).connect(ctx.destination);
    osc.start();
    audio = {ctx: ctx, osc: osc, gain: gain};
    page.audioMade = true;
  }

  function gesture() {
    gestured = true;
    if (!audio && sounding) {
      makeAudio();
      // What sounds now is heard from now; the changes after it are kept
      // at the kit's times from the next one on.
      if (audio) schedule(sounding, null);
      anchor = true;
    } else if (audio && audio.ctx.state === 'suspended') {
      audio.ctx.resume();
    }
  }
  for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart'])
    window.addEventListener(type, gesture, true);

  // The gain and the frequency from kit time `at` (null: now).
  function schedule(divisor, at) {
    const ctx = audio.ctx, t = ctx.currentTime;
    if (at === null) {
      at = t - offset;
    } else if (anchor || (scheduledTo <= t && !sounding &&
                          (at + offset < t || at + offset > t + 4 * kLead))) {
      // The first change, or one the mapping in force would put behind the
      // audio clock or far ahead of it, begins a passage; otherwise a rest
      // keeps its length too.
      offset = t + kLead - at;
      anchor = false;
    }
    const when = Math.max(at + offset, t);
    if (divisor) audio.osc.frequency.setValueAtTime(kPitHz / divisor, when);
    audio.gain.gain.setValueAtTime(divisor ? kVolume : 0, when);
    scheduledTo = when;
  }

  const page = {
    // Caps Lock and Num Lock as the last key event had them (the kit's
    // keymod bits), which the key callbacks do not carry.
    locks: 0,
    // When each picture reached the canvas (performance.now(), the first
    // thousands), for benchmarks.
    presents: [],
    ended: null,  // the exit status, once the program has ended
    recorded: null,  // with ?record, the input script, once the program has ended
    sleeps: 0,    // how often the program has slept (the tests count them)
    // The speaker's changes as the program made them, [count, kit time in
    // seconds] (the first thousands), and whether an audio context was made.
    tones: [],
    audioMade: false,

    // The program's waits: until `ms` have passed or an event wakes it.
    sleep(ms) {
      page.sleeps++;
      return new Promise((resolve) => {
        wakeUp = () => {
          clearTimeout(timer);
          wakeUp = null;
          resolve();
        };
        timer = setTimeout(wakeUp, ms);
      });
    },
    wake() {
      if (wakeUp) wakeUp();
    },

    // The PC speaker plays count `divisor` (0: quiet) from kit time `at`.
    speaker(divisor, at) {
      if (divisor === sounding) return;
      if (page.tones.length < 10000) page.tones.push([divisor, at]);
      if (!audio && divisor && gestured) makeAudio();
      if (audio) schedule(divisor, at);  // while `sounding` is still the count before
      sounding = divisor;
    },

    // The room the canvas may take, in device pixels.
    room() {
      const dpr = window.devicePixelRatio || 1;
      return [Math.floor(box.clientWidth * dpr), Math.floor(box.clientHeight * dpr)];
    },
    // The canvas at w x h device pixels, cleared to black, shown shownW x
    // shownH device pixels large: smoothed by the browser when that is
    // another size (sharp's last step), else pixel for pixel. With modeW > 0
    // put() takes rows of a modeW x modeH picture, on a canvas of its own,
    // and copies them here in blocks of across x down pixels.
    canvas(w, h, shownW, shownH, modeW, modeH, across, down) {
      const dpr = window.devicePixelRatio || 1;
      if (canvas.width !== w) canvas.width = w;
      if (canvas.height !== h) canvas.height = h;
      canvas.style.width = shownW / dpr + 'px';
      canvas.style.height = shownH / dpr + 'px';
      canvas.style.imageRendering = shownW === w && shownH === h ? 'pixelated' : 'auto';
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, w, h);
      ctx.imageSmoothingEnabled = false;
      blocks = modeW > 0 ? {across: across, down: down} : null;
      if (blocks) {
        if (!mode) {
          mode = document.createElement('canvas');
          modeCtx = mode.getContext('2d', {alpha: false});
        }
        if (mode.width !== modeW) mode.width = modeW;
        if (mode.height !== modeH) mode.height = modeH;
      }
    },
    // Rows y0..y1-1 of the RGBA picture at `ptr`, w pixels wide.
    put(heap, ptr, w, y0, y1) {
      const rows = new Uint8ClampedArray(heap.buffer, ptr + y0 * w * 4, (y1 - y0) * w * 4);
      if (blocks) {
        modeCtx.putImageData(new ImageData(rows, w, y1 - y0), 0, y0);
        const n = y1 - y0;
        ctx.drawImage(mode, 0, y0, w, n, 0, y0 * blocks.down, w * blocks.across, n * blocks.down);
      } else {
        ctx.putImageData(new ImageData(rows, w, y1 - y0), 0, y0);
      }
      if (page.presents.length < 10000) page.presents.push(performance.now());
    },
    cursor(hidden) {
      canvas.style.cursor = hidden ? 'none' : '';
    },
    toggleFullscreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
    },
    // The kit's trace, when the page was opened with ?trace.
    trace() {
      try {
        return FS.readFile('/trace.txt', {encoding: 'utf8'});
      } catch (e) {
        return '';
      }
    },
  };

  for (const type of ['keydown', 'keyup'])
    window.addEventListener(type, (e) => {
      page.locks = (e.getModifierState('CapsLock') ? 16 : 0) | (e.getModifierState('NumLock') ? 32 : 0);
    }, true);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.getElementById('fullscreen').addEventListener('click', () => page.toggleFullscreen());

  function show(text, cls) {
    const line = document.createElement('span');
    if (cls) line.className = cls;
    line.textContent = text + '\n';
    output.appendChild(line);
  }
  Module.print = (text) => show(text, '');
  Module.printErr = (text) => show(text, 'err');
  // The program's name, as argv[0] gives it (the recorded input's header
  // names it): the page's own, ticker for ticker.html.
  const programName = location.pathname.split('/').pop().replace(/\.html$/, '') || 'program';
  Module.thisProgram = programName;
  // With ?record the run's input is written as an input script, offered as
  // a download when the program ends (and kept in page.recorded).
  const recordPath = '/input-recorded.txt';
  function offerRecording() {
    let text;
    try {
      text = FS.readFile(recordPath, {encoding: 'utf8'});
    } catch (e) {
      return;
    }
    page.recorded = text;
    const name = programName + '-input.txt';
    const link = document.createElement('a');
    link.id = 'recorded';
    link.download = name;
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.textContent = 'download the recorded input (' + name + ')';
    status.after(' ', link);
  }
  Module.onExit = (code) => {
    page.ended = code;
    status.textContent = 'ended with status ' + code;
    offerRecording();
  };
  Module.onAbort = (what) => {
    status.textContent = 'stopped: ' + what;
  };
  Module.onRuntimeInitialized = () => {
    status.textContent = 'running';
    // A main that has waited was unwound by Asyncify: the runtime's call of
    // it got no status and the runtime stays alive, so its return would go
    // unheard. The return value comes when its last wait has been rewound
    // and it really returns, and ends the program as a return from main
    // does: the exit handlers run and the page hears the status.
    const main = Module['_main'];
    Module['_main'] = (...args) => {
      const ret = main(...args);
      if (Asyncify.currData) Asyncify.whenDone().then((code) => exit(code));
      return ret;
    };
  };
  // The kit's settings that make sense on a page, from the address:
  // ?adapter=ega, ?mouse=none, ?scale=exact, ?trace, ?record, and ?input=URL,
  // an input script (served beside the page) played in front of the user.
  // Added to what the runtime's start-up has put there already: the files a
  // program brings in its page's own file system (--embed-file).
  Module.preRun = (Module.preRun || []).concat([() => {
    const q = new URLSearchParams(location.search);
    if (q.has('adapter')) ENV.KIT_ADAPTER = q.get('adapter');
    if (q.has('scale')) ENV.KIT_SCALE = q.get('scale');
    if (q.has('mouse')) ENV.KIT_MOUSE = q.get('mouse');
    if (q.has('trace')) ENV.KIT_TRACE = '/trace.txt';
    if (q.has('record')) ENV.KIT_INPUT_RECORD = recordPath;
    if (q.get('input')) {
      const url = new URL(q.get('input'), location.href);
      addRunDependency('kit-input');
      fetch(url)
        .then((r) => {
          if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
          return r.text();
        })
        .then((text) => {
          // Kept under the name the address gave, so that the kit's messages
          // name the script as the user wrote it: that path from the root,
          // where the program runs, without its "." and ".." steps. A name
          // that would land among the runtime's own files takes input.txt.
          let parts = [];
          for (const part of q.get('input').split('/')) {
            if (part === '..') parts.pop();
            else if (part !== '' && part !== '.') parts.push(part);
          }
          if (!parts.length || ['dev', 'proc', 'tmp'].includes(parts[0])) parts = ['input.txt'];
          if (parts.length > 1) FS.mkdirTree('/' + parts.slice(0, -1).join('/'));
          FS.writeFile('/' + parts.join('/'), text);
          ENV.KIT_INPUT = parts.join('/');
        })
        .catch((e) => show('the input script ' + url + ' could not be read (' + e.message +
                           '); the program runs without it', 'err'))
        .finally(() => removeRunDependency('kit-input'));
    }
  }]);
  // A program's end unwinds its stack by throwing; that is no error of the page's.
  window.addEventListener('unhandledrejection', (e) => {
    if (e.reason instanceof ExitStatus) e.preventDefault();
  });
  // Whoever wants to watch the page (the browser tests) hears of it here.
  window.dispatchEvent(new CustomEvent('kitpage', {detail: page}));
  return page;
})();
