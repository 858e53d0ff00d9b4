// The page around the show: it hands the module its music, draws the
// program's dialogs and message boxes as elements, shows the picture on the
// canvas, routes the keys, and keeps window.kx52Page for tools and tests.
// kx52Site holds what the program's C++ side calls (platform/web/*.cpp).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
  const KEPT_FRAME_TIMES = 4000;
  const ENDINGS = {
    'cancelled': 'The set-up dialog was cancelled.',
    'escape': 'Escape ended the show.',
    'time': 'The show played to its end.',
    'early key': 'A key was already waiting when the show began.',
    'console error': 'The picture could not be shown.',
    'wrong audio library': 'The audio library is not the one the show needs.',
  };

  let ready = false;      // the module has started
  let frameTime = 0;      // the animation frame being drawn
  let heldOkKey = null;   // the key that pressed OK: its repeats are not the show's
  let dialog = null;      // {element, controls: Map(id -> element)}
  let lastPointer = 'mouse';  // the kind of pointer the viewer last pressed with
  let touchShow = false;      // the viewer has touched the page: the show's own controls are shown
  let leavingOnPurpose = false;      // the page itself is leaving full screen
  let hiddenSinceFullscreen = false;  // the tab went to the back while in full screen
  const boxes = [];       // message boxes on the page, the newest last
  const screen = { source: null, sourceImage: null, middle: null, multiple: 0 };

  const page = window.kx52Page = {
    phase: 'loading',
    end: null,
    messages: [],
    frames: 0,
    frameTimes: [],
    okAt: null,
    firstFrameAt: null,
    // The audio layer reports its context once it has one.
    audio() {
      return window.Module && Module.kx52Audio ? Module.kx52Audio() : { state: null, time: null, muted: false };
    },
    signals() {
      if (!ready) return null;
      const s = (which) => Module._kx52_signal(which);
      return {
        elapsed: s(0), level: s(1), cardSelector: s(2), stripIndex: s(3),
        heardFrame: Module._kx52_heard_frame ? Module._kx52_heard_frame() : null,
        spectrumSum: s(4),
      };
    },
    renderBench(n) { return ready ? Module._kx52_render_bench(n) : null; },
  };

  function log(line) {
    page.messages.push(line);
    const out = $('log');
    out.textContent += line + '\n';
    out.hidden = page.phase === 'show';
  }

  // The module's setup: stderr to the page, the music into its working
  // directory before main. A missing file stays missing: the program then
  // says so, as on the desktop.
  window.Module = {
    print: (line) => console.log(line),
    printErr: (line) => { console.warn(line); log(line); },
    preRun: [() => {
      Module.addRunDependency('kx52.ogg');
      fetch('kx52.ogg')
        .then((response) => (response.ok ? response.arrayBuffer() : null))
        .catch(() => null)
        .then((bytes) => {
          if (bytes) Module.FS.writeFile('kx52.ogg', new Uint8Array(bytes));
          Module.removeRunDependency('kx52.ogg');
        });
    }],
    onRuntimeInitialized: () => { ready = true; $('loading').hidden = true; },
    onAbort: (what) => log('kx52: the program stopped: ' + what),
  };

  // A key for the show, by its page name (KeyboardEvent.code): keys, taps,
  // the end control, Back and leaving full screen all come this way.
  function showKey(code) {
    return Module.ccall('kx52_console_key', 'number', ['string'], [code]);
  }

  // --- message boxes ---

  function messageBox(caption, text) {
    page.messages.push(caption + ': ' + text);
    console.warn(caption + ': ' + text);
    const box = document.createElement('div');
    box.className = 'dialog';
    box.setAttribute('role', 'alertdialog');
    box.innerHTML = '<div class="title"><span></span></div><div class="client"><p></p>' +
      '<button type="button" class="ok">OK</button></div>';
    box.querySelector('.title span').textContent = caption;
    box.querySelector('p').textContent = text;
    box.querySelector('button').addEventListener('click', () => dismiss(box));
    $('messages').appendChild(box);
    fitDialog(box);
    boxes.push(box);
    box.querySelector('button').focus();
  }

  function dismiss(box) {
    boxes.splice(boxes.indexOf(box), 1);
    box.remove();
    if (boxes.length) boxes[boxes.length - 1].querySelector('button').focus();
    else if (dialog) focusFirstIn(dialog);
    else if (page.phase === 'ended') $('again').focus();
  }

  // Dialogs are drawn at twice the system's size where there is room, and
  // smaller on a phone, so that every control stays on the screen.
  function fitDialog(element) {
    const zoom = Math.min(2, 0.94 * innerWidth / element.offsetWidth, 0.94 * innerHeight / element.offsetHeight);
    element.style.setProperty('--dialog-zoom', String(zoom));
  }

  function focusFirstIn(d) {
    const focused = [...d.controls.values()].find((c) => c.tabIndex === 0);
    if (focused) focused.focus();
  }

  // --- the dialog built from a template ---

  function fontCss(typeface, pixels, weight, italic) {
    // SimSun is rarely there outside Windows; the free Song faces look like it.
    const faces = /^simsun$/i.test(typeface) ? '"SimSun", "NSimSun", "AR PL UMing CN", "AR PL UMing TW", serif'
      : typeface ? `"${typeface}", sans-serif` : 'sans-serif';
    return `${italic ? 'italic ' : ''}${weight} ${pixels}px ${faces}`;
  }

  // The element's id: its text as a word ("OK" is #ok).
  const idOf = (text, id) => text.toLowerCase().replace(/[^a-z0-9]+/g, '') || 'control-' + id;

  function controlElement(el) {
    return el && el.dataset && el.dataset.controlId ? Number(el.dataset.controlId) : 0;
  }

  const site = window.kx52Site = {
    measureFont(typeface, pixels, weight, italic) {
      const context = document.createElement('canvas').getContext('2d');
      context.font = fontCss(typeface, pixels, weight, italic);
      const m = context.measureText(ALPHABET);
      const line = Math.round((m.fontBoundingBoxAscent || 0) + (m.fontBoundingBoxDescent || 0));
      return { alphabetWidth: Math.round(m.width), lineHeight: line > 0 ? line : Math.round(pixels * 1.2) };
    },

    dialogOpen(look) {
      const element = document.createElement('div');
      element.id = 'setup';  // the page's one dialog
      element.className = 'dialog';
      element.setAttribute('role', 'dialog');
      element.setAttribute('aria-modal', 'true');
      element.setAttribute('aria-labelledby', 'setup-title');
      element.innerHTML = '<div class="title"><span id="setup-title"></span></div><div class="client"></div>';
      element.querySelector('#setup-title').textContent = look.caption;
      if (look.closeBox) {
        const close = document.createElement('button');
        close.type = 'button';
        close.className = 'close';
        close.tabIndex = -1;
        close.textContent = '×';
        close.setAttribute('aria-label', 'Close');
        close.addEventListener('click', () => Module._kx52_dialog_close_box());
        element.querySelector('.title').appendChild(close);
      }
      const client = element.querySelector('.client');
      client.style.width = look.width + 'px';
      client.style.height = look.height + 'px';
      client.style.font = fontCss(look.typeface, look.pixels, look.weight, look.italic);
      document.body.appendChild(element);
      fitDialog(element);
      dialog = { element, controls: new Map() };
      page.phase = 'dialog';
    },

    dialogControl(c) {
      const id = idOf(c.text, c.id);
      let place, control;
      if (c.checkBox) {
        place = document.createElement('label');
        place.className = 'check' + (c.boxOnRight ? ' right' : '');
        control = document.createElement('input');
        control.type = 'checkbox';
        const text = document.createElement('span');
        text.textContent = c.text;
        if (c.boxOnRight) place.append(text, control); else place.append(control, text);
        control.addEventListener('change', () => Module._kx52_dialog_toggled(c.id, control.checked ? 1 : 0));
      } else {
        place = control = document.createElement('button');
        control.type = 'button';
        control.className = 'push';
        control.textContent = c.text;
        control.addEventListener('click', () => Module._kx52_dialog_clicked(c.id));
      }
      control.id = id;
      control.dataset.controlId = c.id;
      control.tabIndex = c.tabStop ? 0 : -1;
      Object.assign(place.style, { left: c.x + 'px', top: c.y + 'px', width: c.w + 'px', height: c.h + 'px' });
      dialog.element.querySelector('.client').appendChild(place);
      dialog.controls.set(c.id, control);
    },

    dialogCheck(id, checked) {
      const control = dialog && dialog.controls.get(id);
      if (control) control.checked = checked;
    },

    dialogFocus(id) {
      const control = dialog && dialog.controls.get(id);
      if (control && !boxes.length) control.focus();
    },

    dialogClose() {
      if (dialog) dialog.element.remove();
      dialog = null;
    },

    dialogAnswered(accepted) {
      if (!accepted) return;
      page.okAt = performance.now();
      page.phase = 'show';
      $('log').hidden = true;
      $('flash-warning').hidden = true;
      // A phone's Back ends the show: it has a step of history to take back.
      history.pushState({ kx52: 'show' }, '');
      if (lastPointer !== 'mouse') showTouchControls();
    },

    runEnded(how, code) {
      page.phase = 'ended';
      $('end-show').hidden = true;
      // The show's step of history goes with it (unless Back took it already).
      if (history.state && history.state.kx52 === 'show') history.back();
      page.end = { how, code };
      $('ended-how').textContent = `${ENDINGS[how] || how} Exit code ${code}.`;
      $('ended').hidden = false;
      $('flash-warning').hidden = false;
      $('log').hidden = !$('log').textContent;
      if (!boxes.length) $('again').focus();
    },

    messageBox,

    // --- the console's canvas ---

    canvasOpen(width, height, fullscreen, hideCursor) {
      const canvas = $('screen');
      if (!canvas) return false;
      screen.source = document.createElement('canvas');
      screen.source.width = width;
      screen.source.height = height;
      screen.sourceImage = new ImageData(width, height);
      screen.middle = document.createElement('canvas');
      screen.multiple = 0;
      canvas.hidden = false;
      canvas.classList.toggle('no-cursor', hideCursor);
      if (fullscreen && document.documentElement.requestFullscreen && !document.fullscreenElement) {
        document.documentElement.requestFullscreen().then(holdEscape)
          .catch((error) => console.warn('kx52: no full screen:', error));
      }
      return true;
    },

    // The canvas's size in device pixels, following the window.
    canvasSize() {
      const canvas = $('screen');
      const ratio = window.devicePixelRatio || 1;
      const width = Math.round(canvas.clientWidth * ratio);
      const height = Math.round(canvas.clientHeight * ratio);
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;   // clears to the page's black: the bars
        canvas.height = height;
      }
      return { width, height };
    },

    // The picture, nearest pixels to a whole multiple, then smoothed into the box.
    canvasShow(rgba, width, height, box, multiple) {
      screen.sourceImage.data.set(rgba);
      screen.source.getContext('2d').putImageData(screen.sourceImage, 0, 0);
      if (screen.multiple !== multiple) {
        screen.middle.width = width * multiple;
        screen.middle.height = height * multiple;
        screen.multiple = multiple;
      }
      const middle = screen.middle.getContext('2d');
      middle.imageSmoothingEnabled = false;
      middle.drawImage(screen.source, 0, 0, width * multiple, height * multiple);
      if (box.w > 0 && box.h > 0) {
        const context = $('screen').getContext('2d');
        context.imageSmoothingEnabled = true;
        context.drawImage(screen.middle, box.x, box.y, box.w, box.h);
        placeEndControl(box);
      }
      page.frames += 1;
      page.frameTimes.push(frameTime);
      if (page.frameTimes.length > KEPT_FRAME_TIMES) page.frameTimes.shift();
      if (page.firstFrameAt === null) page.firstFrameAt = performance.now();
    },

    canvasClose() {
      if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
      if (document.fullscreenElement && document.exitFullscreen) {
        leavingOnPurpose = true;
        document.exitFullscreen().catch(() => {});
      }
      $('screen').hidden = true;
    },

    // One pass per animation frame. A hidden tab gets none: there a slow
    // timer goes on with the passes, so that the show still ends when the
    // music does, and the picture is where the clock is once it is shown.
    startFrames() {
      let going = true;
      let lastPass = performance.now();
      const pass = (time) => {
        frameTime = time;
        lastPass = performance.now();
        going = going && !!Module._kx52_frame();
        if (!going) clearInterval(behind);
        return going;
      };
      const step = (time) => {
        if (pass(time)) requestAnimationFrame(step);
      };
      const behind = setInterval(() => {
        if (going && document.hidden && performance.now() - lastPass > 500) pass(performance.now());
      }, 1000);
      requestAnimationFrame(step);
    },
  };

  // --- keys ---

  // Keys whose browser default would scroll the page or move the focus.
  const MOVING = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Tab', 'PageUp', 'PageDown',
    'Home', 'End', 'Backspace']);

  // In full screen a browser keeps Escape for leaving it; where it lets a
  // page have the key (holding Escape still leaves), Escape ends the show
  // at the first press, as on the desktop. Elsewhere the first press leaves
  // full screen and the next one ends the show.
  function holdEscape() {
    if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      leavingOnPurpose = true;
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen().then(holdEscape).catch(() => {});
    }
  }

  window.addEventListener('keydown', (e) => {
    if (boxes.length) {
      // A message box is on top: Enter and Escape (and Space on its button) dismiss it first.
      if (e.code === 'Enter' || e.code === 'NumpadEnter' || e.code === 'Escape' || e.code === 'Space') {
        dismiss(boxes[boxes.length - 1]);
      }
      e.preventDefault();
      return;
    }
    if (dialog) {
      const taken = Module.ccall('kx52_dialog_key', 'number', ['string', 'number', 'number'],
        [e.code, e.shiftKey ? 1 : 0, controlElement(document.activeElement)]);
      if (taken) {
        e.preventDefault();
        if (page.phase === 'show') heldOkKey = e.code;
      }
      return;
    }
    if (page.phase !== 'show') return;
    if (e.repeat && e.code === heldOkKey) {
      e.preventDefault();
      return;
    }
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      toggleFullscreen();  // the console's own key, as on the desktop
      e.preventDefault();
      return;
    }
    showKey(e.code);
    if (MOVING.has(e.code)) e.preventDefault();
  });

  window.addEventListener('keyup', (e) => {
    if (e.code === heldOkKey) heldOkKey = null;
    // Space's own click on a focused box or button comes at keyup: the dialog has already acted.
    if (dialog && e.code === 'Space') e.preventDefault();
  });

  // --- touch, Back and full screen: a phone has no keys ---

  window.addEventListener('pointerdown', (e) => {
    lastPointer = e.pointerType || 'mouse';
    if (lastPointer !== 'mouse' && page.phase === 'show') showTouchControls();
  }, true);

  function showTouchControls() {
    touchShow = true;
    $('end-show').hidden = false;
  }

  // The end control sits inside the picture's top right corner (the bars
  // stay black); the box is in canvas pixels, the control in CSS pixels.
  function placeEndControl(box) {
    const control = $('end-show');
    if (!touchShow || control.hidden) return;
    const scale = $('screen').clientWidth / $('screen').width;
    control.style.left = (box.x + box.w) * scale - control.offsetWidth + 'px';
    control.style.top = box.y * scale + 'px';
  }

  $('end-show').addEventListener('click', (e) => {
    e.stopPropagation();
    if (page.phase === 'show') showKey('Escape');
  });

  // A tap on the picture is Down: the next card. A finger that slid is not a tap.
  let tapFrom = null;
  $('screen').addEventListener('pointerdown', (e) => {
    tapFrom = e.pointerType === 'mouse' ? null : { x: e.clientX, y: e.clientY, id: e.pointerId };
  });
  $('screen').addEventListener('pointerup', (e) => {
    const from = tapFrom;
    tapFrom = null;
    if (!from || from.id !== e.pointerId || page.phase !== 'show') return;
    if (Math.hypot(e.clientX - from.x, e.clientY - from.y) <= 24) showKey('ArrowDown');
  });

  // The browser's Back ends the show.
  window.addEventListener('popstate', () => {
    if (page.phase === 'show') showKey('Escape');
  });

  // Leaving full screen the browser's way (Escape where the browser keeps
  // it, a phone's Back or swipe) ends the show, as Escape does. Going to
  // another tab or app leaves it too: that is not an end. Chromium reports
  // that leaving once the tab is back in front, Firefox just before the tab
  // goes to the back, hence the short wait.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) hiddenSinceFullscreen = true;
  });
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement) {
      hiddenSinceFullscreen = document.hidden;
      return;
    }
    if (leavingOnPurpose) {
      leavingOnPurpose = false;
      return;
    }
    setTimeout(() => {
      const hidden = hiddenSinceFullscreen || document.hidden;
      hiddenSinceFullscreen = false;
      if (!hidden && page.phase === 'show') showKey('Escape');
    }, 300);
  });

  window.addEventListener('resize', () => {
    if (dialog) fitDialog(dialog.element);
    boxes.forEach(fitDialog);
  });

  $('again').addEventListener('click', () => location.reload());
  // Browsers fetch neither the program nor its music from a page opened as a file.
  if (location.protocol === 'file:') {
    $('loading').textContent = 'kx52 must be served over http (scripts/web.sh --serve), not opened as a file.';
  }
})();
