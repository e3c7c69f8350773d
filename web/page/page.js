'use strict';
// The page's side of the panel: loads the WebAssembly host with the gauges'
// side modules, steps the flight in real time, draws the panel's windows at
// the simulator's 18 panel updates a second, and passes the pointer and the
// controls to the host.

// The sample panel, as the native build lays it out; its autopilots are the
// flight's, every other gauge reads the aircraft's variables.
const SamplePanel = '/panels/sample/panel.cfg';

const ChartSeconds = 60;
const ChartLimit = 35;       // degrees either side of the chart's middle
const FastestSpeed = 64;     // times real time, short of "as fast as it goes"
const FrameBudgetMs = 12;    // flight steps a frame at most, so that the tab answers

const params = new URLSearchParams(location.search);
const page = {
  windows: [],
  gauges: [],
  speed: '1',
  simTarget: 0,
  lastReal: null,
  nextDraw: 0,
  drawTimes: [],
  composedTimes: [],
  firstFrameMs: null,
  rate: { real: 0, sim: 0, windowStart: null, simStart: 0, value: null },
  samples: [],
  eventsSeen: 0,
  events: [],
  response: null,
  error: null,
  notices: [],
  opens: 0,
};

function decodeBase64(text) {
  const bytes = atob(text);
  const out = new Uint8Array(bytes.length);
  for (let i = 0; i < bytes.length; ++i) out[i] = bytes.charCodeAt(i);
  return out;
}

function json(text) {
  const value = JSON.parse(text);
  if (value && value.error) throw new Error(value.error);
  return value;
}

// A line for the visitor above the panel, readable, without a stack.
function notice(text, kind = 'warning') {
  page.notices.push({ text, kind });
  const item = document.createElement('li');
  item.className = kind;
  item.textContent = text;
  document.getElementById('notices').append(item);
}

function clearNotices() {
  page.notices = [];
  document.getElementById('notices').textContent = '';
}

// The speed the query asks for, or real time with a word on why not.
function querySpeed() {
  if (!params.has('speed')) return '1';
  const given = params.get('speed');
  if (given === 'max') return 'max';
  const value = given.trim() === '' ? NaN : Number(given);
  if (!Number.isFinite(value) || value < 0 || value > FastestSpeed) {
    notice(`speed=${given} is not a speed the page flies at (0 for paused up to ${FastestSpeed}, or max): ` +
           'flying in real time instead.');
    return '1';
  }
  return String(value);
}

// Bytes that build-web gzip-compressed and wrote as base64, as a stream.
function unpacked(text) {
  const bytes = Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : decodeBase64(text);
  return new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
}

// The wasm compiled as it is decompressed, from the page's first moment,
// while the gauges' modules are unpacked and the runtime starts.
function compileWasm() {
  const response = new Response(unpacked(window.PanelPageWasm), { headers: { 'Content-Type': 'application/wasm' } });
  return WebAssembly.compileStreaming(response);
}

async function unpackGaugeModules() {
  const modules = {};
  await Promise.all(Object.entries(window.PanelGaugeModules).map(async ([file, text]) => {
    modules[file] = new Uint8Array(await new Response(unpacked(text)).arrayBuffer());
  }));
  return modules;
}

async function loadModule() {
  const compiled = compileWasm();
  const gauges = unpackGaugeModules();
  let rejectModule;
  const failed = new Promise((_, reject) => { rejectModule = reject; });
  const instantiateWasm = (imports, receive) => {
    compiled.then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)))
      .catch(rejectModule);
    return {};
  };
  const module = await Promise.race([failed, PanelPageModule({
    instantiateWasm,
    preRun: [(m) => { m.ENV.GAUGE_MODULE_DIR = '/gauges'; }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  })]);
  page.gaugeModules = await gauges;
  const call = (name, ret, args) => module.cwrap(name, ret, args);
  page.api = {
    startFlight: call('PageStartFlight', 'string', ['string']),
    openPanel: call('PageOpenPanel', 'string', ['string']),
    layout: call('PageLayout', 'string', []),
    relayout: call('PageRelayout', 'number', ['string']),
    moduleFolder: call('PageModuleFolder', null, ['string']),
    advanceTo: call('PageAdvanceTo', 'number', ['number']),
    time: call('PageTime', 'number', []),
    duration: call('PageDuration', 'number', []),
    update: call('PageUpdate', null, []),
    updateFlightGauges: call('PageUpdateFlightGauges', null, []),
    draw: call('PageDraw', 'number', ['number']),
    changedPixels: call('PageChangedPixels', 'number', ['number']),
    click: call('PageClick', 'string', ['number', 'number', 'number']),
    cursor: call('PageCursor', 'string', ['number', 'number', 'number']),
    engage: call('PageEngage', null, ['number']),
    upset: call('PageUpset', null, ['number', 'number', 'number']),
    gust: call('PageGust', null, ['number', 'number', 'number', 'number']),
    turbulence: call('PageTurbulence', null, ['number']),
    inputs: call('PageInputs', null, ['number', 'number']),
    sample: call('PageSample', 'string', []),
    outside: call('PageOutside', 'string', []),
    inspect: call('PageInspect', 'string', ['number']),
    response: call('PageResponse', 'string', []),
  };
  page.module = module;
}

// A bad scenario leaves the live flight, said so; the panel opens either way.
function startFlight() {
  const scenario = params.get('scenario');
  if (scenario !== null) {
    const path = '/scenarios/' + scenario + '.toml';
    const known = /^[A-Za-z0-9_-]+$/.test(scenario) && page.module.FS.analyzePath(path).exists;
    const answer = known ? JSON.parse(page.api.startFlight(path)) : { error: 'the page carries no such scenario' };
    if (!answer.error) {
      page.scenario = scenario;
      page.panelRate = answer.panelRate;
      return;
    }
    notice(`scenario=${scenario}: ${answer.error}; flying the live flight instead ` +
           `(the page carries ${page.module.FS.readdir('/scenarios').filter((n) => n.endsWith('.toml'))
             .map((n) => n.slice(0, -5)).join(', ')}).`);
  }
  // Panel updates a second, as the flight's scenario gives them.
  page.panelRate = json(page.api.startFlight('')).panelRate;
}

async function start() {
  page.phases = { script: performance.now() };
  page.speed = querySpeed();
  await loadModule();
  freshModuleFolder();
  page.phases.module = performance.now();
  startFlight();
  page.phases.flight = performance.now();
  const stored = PanelFiles.storedFolder();
  if (!(stored && openFolder(stored, false))) openPanel(SamplePanel, null);
  page.phases.panel = performance.now();
  bindControls();
  PanelEditor.bind(page);
  showScenario();
  drawPanel(false);
  page.firstFrameMs = performance.now();
  requestAnimationFrame(tick);
}

// Fresh copies of the gauges' modules for each panel opened, so that no
// gauge keeps the state of the panel before.
function freshModuleFolder() {
  const folder = '/gauges/' + (++page.opens);
  page.module.FS.mkdirTree(folder);
  for (const [file, bytes] of Object.entries(page.gaugeModules)) {
    page.module.FS.writeFile(folder + '/' + file, bytes);
  }
  page.api.moduleFolder(folder);
}

// Opens a panel.cfg of the module's file system; files: the user's folder
// it came from (null for the sample).
function openPanel(path, files) {
  if (page.panelPath) freshModuleFolder();
  const opened = json(page.api.openPanel(path));
  page.panelPath = path;
  page.panelFiles = files;
  page.warnings = opened.warnings;
  page.panelText = PanelText.bytesToText(page.module.FS.readFile(path));
  page.undo = [];
  page.redo = [];
  showLayout(true);
  showWarnings();
  PanelEditor.showText(page);
  if (page.api && page.framesDrawn) drawPanel(false);
}

// A folder of the user's (paths inside it, bytes); false when it has no panel.cfg.
function openFolder(files, keep = true) {
  const inFolder = PanelFiles.folderPaths(files);
  if (!inFolder) {
    notice('No panel.cfg among the files opened: open a panel folder, or its panel.cfg with its bitmaps.');
    return false;
  }
  const path = PanelFiles.writeFolder(page.module.FS, inFolder);
  openPanel(path, inFolder);
  if (keep && !PanelFiles.storeFolder(inFolder)) {
    notice('This panel folder is too large to keep for the next visit; open it again then.', 'info');
  }
  return true;
}

function showWarnings() {
  const list = document.getElementById('panel-warnings');
  list.textContent = '';
  for (const warning of page.warnings) {
    const item = document.createElement('li');
    item.textContent = warning;
    list.append(item);
  }
  document.getElementById('panel-warnings-box').hidden = !page.warnings.length;
  document.getElementById('panel-name').textContent =
    page.panelFiles ? 'your panel (panel.cfg and ' + (page.panelFiles.length - 1) + ' other files)' :
      'the sample panel (panels/sample/panel.cfg)';
}

// The windows and gauges as the host lays them out now; canvases made again
// when the windows changed.
function showLayout(rebuild) {
  const layout = json(page.api.layout());
  page.gauges = layout.gauges;
  const same = !rebuild && layout.windows.length === page.windows.length &&
    layout.windows.every((w, i) => w.window === page.windows[i].window);
  if (!same) {
    for (const window of page.windows) {
      window.figure.remove();
      if (window.popped) window.popped.close();
    }
    page.windows = layout.windows.map((config, index) => makeWindow(config, index));
  } else {
    layout.windows.forEach((config, i) => {
      const window = page.windows[i];
      window.pixels = config.pixels;
      window.scale = config.scale;
      for (const canvas of canvasesOf(window)) {
        if (canvas.width !== config.pixels[0] || canvas.height !== config.pixels[1]) {
          canvas.width = config.pixels[0];
          canvas.height = config.pixels[1];
        }
      }
    });
  }
  page.drawnSince = true;
}

function canvasesOf(window) {
  return window.popped && !window.popped.closed ? [window.canvas, window.poppedCanvas] : [window.canvas];
}

// A canvas for a panel window, at the window's pixels; a window the panel
// opens hidden (a pop-up) shows once its box is ticked, as the simulator
// opens it from its menu.
function makeWindow(config, index) {
  const figure = document.createElement('figure');
  const canvas = document.createElement('canvas');
  canvas.id = 'panel-window-' + config.window;
  canvas.width = config.pixels[0];
  canvas.height = config.pixels[1];
  const caption = document.createElement('figcaption');
  const shown = document.createElement('input');
  shown.type = 'checkbox';
  shown.id = 'show-window-' + config.window;
  shown.checked = config.visible;
  const label = document.createElement('label');
  label.append(shown, ` window ${config.window}: ${config.title}`);
  const own = document.createElement('button');
  own.id = 'own-window-' + config.window;
  own.textContent = 'in a window of its own';
  caption.append(label, ' ', own);
  const stage = document.createElement('div');
  stage.className = 'stage';
  stage.append(canvas);
  figure.append(caption, stage);
  document.getElementById('panel').append(figure);
  const window = { ...config, index, canvas, stage, figure, shown, context: canvas.getContext('2d') };
  canvas.hidden = !config.visible;
  shown.onchange = () => showWindow(window, shown.checked);
  own.onclick = () => popOut(window);
  listenToPointer(window, canvas);
  return window;
}

function showWindow(window, show) {
  window.shown.checked = show;
  window.canvas.hidden = !show;
  drawPanel(false);
  // Nothing changed since it was last drawn: its last picture, whole.
  putWindow(window, true);
  PanelEditor.showSelection(page);
}

// The pointer (mouse, pen or finger) on a window's canvas, in the page or
// in a window of its own: a press clicks the panel, unless the editor takes it.
function listenToPointer(window, canvas) {
  canvas.addEventListener('pointermove', (event) => {
    if (PanelEditor.pointerMove(page, window, canvas, event)) return;
    const [x, y] = panelPoint(window, canvas, event);
    canvas.style.cursor = page.api.cursor(window.index, x, y) || 'default';
  });
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    event.preventDefault();
    if (PanelEditor.pointerDown(page, window, canvas, event)) return;
    const [x, y] = panelPoint(window, canvas, event);
    clickPanel(window, x, y);
  });
  canvas.addEventListener('pointerup', (event) => PanelEditor.pointerUp(page, window, canvas, event));
}

// The point under the pointer in the window's panel units: the middle of
// the window pixel there, whatever size the canvas is shown at.
function panelPoint(window, canvas, event) {
  const box = canvas.getBoundingClientRect();
  const px = Math.floor((event.clientX - box.left) * canvas.width / box.width);
  const py = Math.floor((event.clientY - box.top) * canvas.height / box.height);
  return [(px + 0.5) / window.scale[0], (py + 0.5) / window.scale[1]];
}

// While paused the simulator goes on updating the panel: what a click
// changes on the flight's gauges shows at once.
function afterClick() {
  if (page.speed === '0' || page.finished) page.api.updateFlightGauges();
  drawPanel(false);
}

function clickPanel(window, x, y) {
  // The host's report is the bench's panel click line, kept as text too.
  const text = page.api.click(window.index, x, y);
  page.lastClick = { window: window.window, x, y, text, ...JSON.parse(text).click };
  afterClick();
  return page.lastClick;
}

// A window in a browser window of its own (another monitor), drawn and
// clicked as the one in the page.
function popOut(window) {
  if (window.popped && !window.popped.closed) {
    window.popped.focus();
    return window.popped;
  }
  const [width, height] = window.pixels;
  const popped = open('', 'panel-window-' + window.window, `popup,width=${width},height=${height}`);
  if (!popped) {
    notice('The browser did not open a window: allow pop-ups for this page.');
    return null;
  }
  popped.document.title = `window ${window.window}: ${window.title}`;
  popped.document.body.style.cssText = 'margin:0;background:#303030;display:flex;align-items:center;' +
    'justify-content:center;height:100vh;overflow:hidden';
  const canvas = popped.document.createElement('canvas');
  canvas.id = 'panel-window-' + window.window;
  canvas.width = width;
  canvas.height = height;
  canvas.style.cssText = 'max-width:100vw;max-height:100vh;touch-action:none;image-rendering:pixelated';
  popped.document.body.append(canvas);
  window.popped = popped;
  window.poppedCanvas = canvas;
  window.poppedContext = canvas.getContext('2d');
  listenToPointer(window, canvas);
  popped.addEventListener('keydown', onKey);
  putWindow(window, true);
  return popped;
}

// The pixels the window's drawing changed put on its canvases; the rest of
// each canvas stays as it was.
function putChanged(window, at) {
  window.pictureAt = at;
  const heap = page.module.HEAPU8;
  if (page.heap32?.buffer !== heap.buffer) page.heap32 = new Int32Array(heap.buffer);
  const rect = page.api.changedPixels(window.index) >> 2;
  putWindow(window, [page.heap32[rect], page.heap32[rect + 1], page.heap32[rect + 2], page.heap32[rect + 3]]);
}

// The window's picture as the module keeps it, without a copy: made again
// when the picture moved or the module's memory grew.
function pictureOf(window) {
  const [width, height] = window.pixels;
  const buffer = page.module.HEAPU8.buffer;
  const picture = window.picture;
  if (picture && picture.width === width && picture.height === height && picture.data.buffer === buffer &&
      picture.data.byteOffset === window.pictureAt) {
    return picture;
  }
  if (!window.pictureAt) return null;
  window.picture = new ImageData(new Uint8ClampedArray(buffer, window.pictureAt, width * height * 4), width, height);
  return window.picture;
}

// A window's picture put on its canvases: the part given, or all of it.
function putWindow(window, part) {
  const [width, height] = window.pixels;
  const picture = pictureOf(window);
  if (!picture) return;
  const [x, y, w, h] = Array.isArray(part) ? part : [0, 0, width, height];
  for (const [canvas, context] of [[window.canvas, window.context], [window.poppedCanvas, window.poppedContext]]) {
    if (!canvas || (canvas === window.canvas && canvas.hidden)) continue;
    if (canvas !== window.canvas && (!window.popped || window.popped.closed)) continue;
    context.putImageData(picture, 0, 0, x, y, w, h);
  }
}

// One panel frame: the gauges the flight does not run updated (unless only
// a click is shown), and every window on show drawn.
function drawPanel(update = true) {
  const begin = performance.now();
  if (update) page.api.update();
  let composed = false;
  for (const window of page.windows) {
    const popped = window.popped && !window.popped.closed;
    if (window.canvas.hidden && !popped) continue;
    const at = page.api.draw(window.index);
    if (!at) continue;
    putChanged(window, at);
    composed = true;
  }
  const spent = performance.now() - begin;
  if (page.framesDrawn && update) {  // the first frame makes every surface: it counts as the first frame's time
    page.drawTimes.push(spent);
    if (composed) page.composedTimes.push(spent);
  }
  for (const times of [page.drawTimes, page.composedTimes]) if (times.length > 400) times.shift();
  page.framesDrawn = (page.framesDrawn || 0) + 1;
}

// The flight moved on by the wall clock at the speed chosen, within a
// frame's budget of work and never past a scenario's end.
function advance(now) {
  const realStep = page.lastReal === null ? 0 : Math.min(now - page.lastReal, 250) / 1000;
  page.lastReal = now;
  const end = page.api.duration();
  const budgetEnd = now + FrameBudgetMs;
  if (page.speed === 'max') {
    do {
      page.simTarget = Math.min(page.api.time() + 1 / page.panelRate, end);
      page.api.advanceTo(page.simTarget);
    } while (performance.now() < budgetEnd && page.api.time() < end);
  } else {
    page.simTarget = Math.min(page.simTarget + realStep * Number(page.speed), end);
    while (page.api.time() + 1e-9 < page.simTarget && performance.now() < budgetEnd) {
      page.api.advanceTo(Math.min(page.api.time() + 1 / page.panelRate, page.simTarget));
    }
    // Behind the wall clock: the flight slows rather than the tab.
    page.simTarget = Math.min(page.simTarget, page.api.time() + 1 / page.panelRate);
  }
  if (page.api.time() >= end - 1e-9 && !page.finished) {
    page.finished = true;
    showScenario();
  }
}

function showScenario() {
  const name = page.scenario ? `scenario ${page.scenario}` : 'live flight';
  const end = page.api.duration();
  const state = page.finished ? `flown: ${end} s, stopped at its end` :
    Number.isFinite(end) ? `${end} s` : 'for as long as the page is open';
  document.getElementById('flight-name').textContent = `${name}, ${state}`;
}

function measureRate(now) {
  const rate = page.rate;
  const sim = page.api.time();
  if (rate.windowStart === null) {
    rate.windowStart = now;
    rate.simStart = sim;
    return;
  }
  if (now - rate.windowStart >= 1000) {
    rate.value = (sim - rate.simStart) / ((now - rate.windowStart) / 1000);
    rate.windowStart = now;
    rate.simStart = sim;
  }
}

function tick(now) {
  try {
    advance(now);
    measureRate(now);
    const time = page.api.time();
    if (time + 1e-9 >= page.nextDraw && !page.finished) {
      drawPanel();
      page.nextDraw = (Math.floor(time * page.panelRate + 1e-9) + 1) / page.panelRate;
      recordSample();
    } else if (page.finished && !page.finalDrawn) {
      page.finalDrawn = true;
      drawPanel();
      recordSample();
    }
    if (!page.lastInspect || now - page.lastInspect > 250) {
      page.lastInspect = now;
      showInspector();
      drawChart();
    }
  } catch (error) {
    page.error = String(error && error.message || error);
    notice('The page stopped: ' + page.error, 'error');
    console.error(error);
    return;
  }
  requestAnimationFrame(tick);
}

function recordSample() {
  const sample = JSON.parse(page.api.sample());
  page.samples.push(sample);
  while (page.samples.length && page.samples[0].time < sample.time - ChartSeconds) page.samples.shift();
  if (!page.response) {
    const response = JSON.parse(page.api.response());
    if (response) {
      page.response = response;
      document.getElementById('response').textContent = JSON.stringify(response, null, 1);
    }
  }
  const outside = page.api.outside();
  const box = document.getElementById('envelope');
  box.textContent = outside ? `Beyond the model's range: ${outside}; what it shows now is not to be trusted.` : '';
  box.hidden = !outside;
}

function headingError(heading, held) {
  return ((heading - held + 540) % 360) - 180;
}

function drawChart() {
  const canvas = document.getElementById('chart');
  const context = canvas.getContext('2d');
  const { width, height } = canvas;
  context.clearRect(0, 0, width, height);
  const samples = page.samples;
  if (!samples.length) return;
  const legend = 22;  // the legend's band, above the plot
  const top = legend + 4;
  const end = samples[samples.length - 1].time;
  const x = (t) => 40 + (t - (end - ChartSeconds)) / ChartSeconds * (width - 50);
  const y = (v) => top + (ChartLimit - Math.max(-ChartLimit, Math.min(ChartLimit, v))) / (2 * ChartLimit) *
    (height - top - 16);
  context.strokeStyle = '#d0d0d0';
  context.fillStyle = '#606060';
  context.font = '11px sans-serif';
  for (const v of [-30, -20, -10, 0, 10, 20, 30]) {
    context.beginPath(); context.moveTo(40, y(v)); context.lineTo(width - 10, y(v)); context.stroke();
    context.fillText(String(v), 8, y(v) + 4);
  }
  const series = [
    ['pitch', '#1f77b4', (s) => s.pitch, (s) => s.pitchSetpoint],
    ['bank', '#d62728', (s) => s.bank, (s) => s.bankSetpoint],
    ['heading - held', '#2ca02c', (s) => headingError(s.heading, s.heldHeading), () => 0],
  ];
  context.save();
  context.beginPath();
  context.rect(0, top - 2, width, height - top + 2);
  context.clip();
  for (const [, colour, value, setting] of series) {
    for (const [pick, dash] of [[setting, [4, 4]], [value, []]]) {
      context.strokeStyle = colour;
      context.setLineDash(dash);
      context.beginPath();
      samples.forEach((s, j) => (j ? context.lineTo : context.moveTo).call(context, x(s.time), y(pick(s))));
      context.stroke();
    }
  }
  context.restore();
  context.setLineDash([]);
  series.forEach(([name, colour], i) => {
    context.fillStyle = colour;
    context.fillText(name + (i < 2 ? ' (dashed: setting)' : ''), 50 + i * 170, 14);
  });
  context.fillStyle = '#606060';
  context.fillText('t = ' + end.toFixed(1) + ' s', width - 90, height - 4);
}

function showInspector() {
  const state = JSON.parse(page.api.inspect(page.eventsSeen));
  page.lastState = state;
  const rows = ['<tr><th colspan="2">the panel\'s variables</th></tr>'];
  for (const [token, value] of Object.entries(state.simulator)) {
    rows.push(`<tr><td>${token}</td><td>${typeof value === 'number' ? +value.toFixed(4) : value}</td></tr>`);
  }
  rows.push(`<tr><th colspan="2">settings block</th></tr><tr><td colspan="2">${state.block.join(' ')}</td></tr>`);
  document.getElementById('variables').innerHTML = rows.join('');
  const list = document.getElementById('events');
  for (const [time, event, value] of state.events) {
    const item = document.createElement('li');
    item.textContent = `${time.toFixed(3)} s  0x${event.toString(16).toUpperCase()}  ${value}`;
    list.prepend(item);
    page.events.push([time, event, value]);
  }
  while (list.children.length > 300) list.lastChild.remove();
  if (page.events.length > 5000) page.events.splice(0, page.events.length - 5000);
  page.eventsSeen = state.eventCount;
  const metrics = panelPage.metrics();
  document.getElementById('metrics').innerHTML = Object.entries(metrics)
    .map(([name, value]) => `<tr><td>${name}</td><td>${value === null ? '…' : +value.toFixed(3)}</td></tr>`).join('');
}

// A number field's value within its own min and max, or null with a word.
function fieldValue(id) {
  const field = document.getElementById(id);
  const value = field.value.trim() === '' ? NaN : Number(field.value);
  const min = Number(field.min);
  const max = Number(field.max);
  if (!Number.isFinite(value) || value < min || value > max) {
    notice(`${field.dataset.name || id} ${field.value} is beyond what the flight model takes (${min} to ${max}): ` +
           'not applied.');
    return null;
  }
  return value;
}

function fieldValues(ids) {
  const values = ids.map(fieldValue);
  return values.includes(null) ? null : values;
}

// Shift and a digit: the window of that number less one shows or hides,
// as in the simulator (Shift+2: the first pop-up).
function onKey(event) {
  if (PanelEditor.key(page, event)) return;
  const digit = /^Digit([1-9])$/.exec(event.code);
  if (!event.shiftKey || event.ctrlKey || event.altKey || event.metaKey || !digit) return;
  if (['INPUT', 'TEXTAREA', 'SELECT'].includes(document.activeElement && document.activeElement.tagName)) return;
  const window = page.windows.find((w) => w.window === Number(digit[1]) - 1);
  if (!window) return;
  event.preventDefault();
  showWindow(window, window.canvas.hidden);
}

function bindControls() {
  const value = (id) => Number(document.getElementById(id).value);
  document.getElementById('engage').onclick = () => { page.api.engage(1); afterClick(); };
  document.getElementById('disengage').onclick = () => { page.api.engage(0); afterClick(); };
  document.getElementById('upset').onclick = () => {
    const values = fieldValues(['upset-pitch', 'upset-bank', 'upset-heading']);
    if (values) page.api.upset(...values);
  };
  document.getElementById('gust').onclick = () => {
    const values = fieldValues(['gust-north', 'gust-east', 'gust-up', 'gust-duration']);
    if (values) page.api.gust(...values);
  };
  const turbulence = document.getElementById('turbulence');
  turbulence.oninput = () => {
    document.getElementById('turbulence-value').textContent = turbulence.value;
    page.api.turbulence(value('turbulence'));
  };
  const systems = () => {
    document.getElementById('vacuum-value').textContent = value('vacuum');
    document.getElementById('engine-value').textContent = value('engine');
    page.api.inputs(value('vacuum'), value('engine'));
  };
  document.getElementById('vacuum').oninput = systems;
  document.getElementById('engine').oninput = systems;
  const speed = document.getElementById('speed');
  if (![...speed.options].some((o) => o.value === page.speed)) speed.add(new Option(`${page.speed}x`, page.speed));
  speed.value = page.speed;
  speed.onchange = () => panelPage.setSpeed(speed.value);
  document.addEventListener('keydown', onKey);

  const picker = (id) => {
    const input = document.getElementById(id);
    input.onchange = async () => {
      clearNotices();
      openFolder(await PanelFiles.readFileList(input.files));
      input.value = '';
    };
  };
  picker('panel-folder');
  picker('panel-files');
  document.getElementById('sample-panel').onclick = () => {
    PanelFiles.forgetFolder();
    openPanel(SamplePanel, null);
    drawPanel(false);
  };
  const drop = document.body;
  drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('dropping'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('dropping'));
  drop.addEventListener('drop', async (event) => {
    event.preventDefault();
    drop.classList.remove('dropping');
    clearNotices();
    try {
      openFolder(await PanelFiles.readDropped(event.dataTransfer));
    } catch (error) {
      notice(error.message);
    }
    drawPanel(false);
  });
}

window.PanelPageLayout = showLayout;
window.PanelPageDraw = () => drawPanel(false);

// What a test or a curious visitor can ask of the page.
window.panelPage = {
  ready: null,
  windows: () => page.windows.map((w) => ({ index: w.index, window: w.window, title: w.title, pixels: w.pixels,
                                           scale: w.scale, shown: !w.canvas.hidden })),
  gauges: () => page.gauges,
  warnings: () => page.warnings.slice(),
  notices: () => page.notices.map((n) => n.text),
  panelText: () => page.panelText,
  time: () => page.api.time(),
  speed: () => page.speed,
  // Moves the flight on by these seconds at once and draws the panel.
  step: (seconds) => {
    page.simTarget = Math.min(page.api.time() + seconds, page.api.duration());
    page.api.advanceTo(page.simTarget);
    drawPanel();
  },
  setSpeed: (speed) => {
    page.speed = String(speed);
    page.simTarget = page.api.time();
    page.rate.windowStart = null;
  },
  popOut: (number) => popOut(page.windows.find((w) => w.window === number)),
  inspect: () => JSON.parse(page.api.inspect(0)),
  sample: () => JSON.parse(page.api.sample()),
  events: () => page.events.slice(),
  lastClick: () => page.lastClick,
  response: () => page.response,
  finished: () => !!page.finished,
  error: () => page.error,
  phases: () => page.phases,
  composedTimes: () => page.composedTimes.slice(),
  // The window's picture as the page puts it on its canvas, straight RGBA.
  picture: (number) => {
    const picture = pictureOf(page.windows.find((w) => w.window === number));
    return [picture.width, picture.height, Array.from(picture.data)];
  },
  metrics: () => {
    const mean = (times) => times.length ? times.reduce((a, b) => a + b, 0) / times.length : null;
    // Fewer frames than this give their slowest, not a 95th percentile: a
    // scenario flown as fast as it goes draws a frame or ten.
    const p95 = (times) => times.length >= 20 ? [...times].sort((a, b) => a - b)[Math.floor(times.length * 0.95)] : null;
    return {
      'first frame (ms)': page.firstFrameMs,
      'panel (ms a frame)': mean(page.drawTimes),
      'panel composed again (ms a frame)': mean(page.composedTimes),
      'panel composed again, p95 (ms)': p95(page.composedTimes),
      'simulated s a real s': page.rate.value,
      'panel frames': page.framesDrawn || 0,
    };
  },
};
window.panelPage.ready = start().catch((error) => {
  page.error = String(error && error.message || error);
  notice('The panel could not start: ' + page.error, 'error');
  throw error;
});
