'use strict';
// The page's side of the panel: loads the WebAssembly host with the gauges'
// side modules, steps the flight in real time, draws the panel's windows at
// the simulator's 18 panel updates a second, and passes the mouse and the
// controls to the host.

// The sample panel, as the native build lays it out; its autopilots are the
// flight's, every other gauge reads the aircraft's variables.
const PanelPath = '/panels/sample/panel.cfg';

const ModelStep = 1 / 120;   // the flight model's step
const ChartSeconds = 60;

const params = new URLSearchParams(location.search);
const page = {
  windows: [],
  speed: params.has('speed') ? params.get('speed') : '1',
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

async function start() {
  page.phases = { script: performance.now() };
  const module = await PanelPageModule({
    preRun: [(m) => {
      m.FS.mkdir('/gauges');
      for (const [file, text] of Object.entries(window.PanelGaugeModules)) {
        m.FS.writeFile('/gauges/' + file, decodeBase64(text));
      }
      m.ENV.GAUGE_MODULE_DIR = '/gauges';
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
  const call = (name, ret, args) => module.cwrap(name, ret, args);
  page.api = {
    startFlight: call('PageStartFlight', 'string', ['string']),
    openPanel: call('PageOpenPanel', 'string', ['string']),
    advanceTo: call('PageAdvanceTo', 'number', ['number']),
    time: call('PageTime', 'number', []),
    update: call('PageUpdate', null, []),
    draw: call('PageDraw', 'number', ['number']),
    click: call('PageClick', 'string', ['number', 'number', 'number']),
    cursor: call('PageCursor', 'string', ['number', 'number', 'number']),
    engage: call('PageEngage', null, ['number']),
    upset: call('PageUpset', null, ['number', 'number', 'number']),
    gust: call('PageGust', null, ['number', 'number', 'number', 'number']),
    turbulence: call('PageTurbulence', null, ['number']),
    inputs: call('PageInputs', null, ['number', 'number']),
    sample: call('PageSample', 'string', []),
    inspect: call('PageInspect', 'string', ['number']),
    response: call('PageResponse', 'string', []),
  };
  page.module = module;

  const scenario = params.get('scenario');
  page.phases.module = performance.now();
  // Panel updates a second, as the flight's scenario gives them.
  page.panelRate = json(page.api.startFlight(scenario ? '/scenarios/' + scenario + '.toml' : '')).panelRate;
  page.phases.flight = performance.now();
  const panel = json(page.api.openPanel(PanelPath));
  page.phases.panel = performance.now();
  page.warnings = panel.warnings;
  panel.windows.forEach((window, index) => page.windows.push(makeWindow(window, index)));
  bindControls();
  drawPanel(false);
  page.firstFrameMs = performance.now();
  requestAnimationFrame(tick);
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
  caption.append(label);
  figure.append(caption, canvas);
  document.getElementById('panel').append(figure);
  const window = { ...config, index, canvas, figure, context: canvas.getContext('2d') };
  canvas.hidden = !config.visible;
  shown.onchange = () => {
    canvas.hidden = !shown.checked;
    drawPanel(false);
  };
  canvas.addEventListener('mousemove', (event) => {
    const [x, y] = panelPoint(window, event);
    canvas.style.cursor = page.api.cursor(index, x, y);
  });
  canvas.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    const [x, y] = panelPoint(window, event);
    clickPanel(window, x, y);
    event.preventDefault();
  });
  return window;
}

// The point under the mouse in the window's panel units: the middle of the
// window pixel there, whatever size the canvas is shown at.
function panelPoint(window, event) {
  const box = window.canvas.getBoundingClientRect();
  const px = Math.floor((event.clientX - box.left) * window.canvas.width / box.width);
  const py = Math.floor((event.clientY - box.top) * window.canvas.height / box.height);
  return [(px + 0.5) / window.scale[0], (py + 0.5) / window.scale[1]];
}

// The host's report is the bench's panel click line, kept as text too.
function clickPanel(window, x, y) {
  const text = page.api.click(window.index, x, y);
  page.lastClick = { window: window.window, x, y, text, ...JSON.parse(text).click };
  drawPanel(false);
  return page.lastClick;
}

// One panel frame: the gauges the flight does not run updated (unless only
// a click is shown), and every window on show drawn.
function drawPanel(update = true) {
  const begin = performance.now();
  if (update) page.api.update();
  let composed = false;
  for (const window of page.windows) {
    if (window.canvas.hidden) continue;
    const [width, height] = window.pixels;
    const at = page.api.draw(window.index);
    if (!at) continue;
    const pixels = new Uint8ClampedArray(page.module.HEAPU8.buffer, at, width * height * 4);
    window.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    composed = true;
  }
  const spent = performance.now() - begin;
  if (page.framesDrawn) {  // the first frame makes every surface: it counts as the first frame's time
    page.drawTimes.push(spent);
    if (composed) page.composedTimes.push(spent);
  }
  for (const times of [page.drawTimes, page.composedTimes]) if (times.length > 200) times.shift();
  page.framesDrawn = (page.framesDrawn || 0) + 1;
}

function advance(now) {
  const realStep = page.lastReal === null ? 0 : Math.min(now - page.lastReal, 250) / 1000;
  page.lastReal = now;
  if (page.speed === 'max') {
    const budgetEnd = now + 12;
    do {
      page.simTarget = page.api.time() + 1 / page.panelRate;
      page.api.advanceTo(page.simTarget);
    } while (performance.now() < budgetEnd);
  } else {
    page.simTarget += realStep * Number(page.speed);
    page.api.advanceTo(page.simTarget);
  }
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
    if (time + 1e-9 >= page.nextDraw) {
      drawPanel();
      page.nextDraw = (Math.floor(time * page.panelRate + 1e-9) + 1) / page.panelRate;
      recordSample();
    }
    if (!page.lastInspect || now - page.lastInspect > 250) {
      page.lastInspect = now;
      showInspector();
      drawChart();
    }
  } catch (error) {
    page.error = String(error && error.stack || error);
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
      document.getElementById('response').textContent = JSON.stringify(response);
    }
  }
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
  const end = samples[samples.length - 1].time;
  const x = (t) => 40 + (t - (end - ChartSeconds)) / ChartSeconds * (width - 50);
  const y = (v) => height / 2 - Math.max(-35, Math.min(35, v)) / 35 * (height / 2 - 10);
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
  series.forEach(([name, colour, value, setting], i) => {
    for (const [pick, dash] of [[setting, [4, 4]], [value, []]]) {
      context.strokeStyle = colour;
      context.setLineDash(dash);
      context.beginPath();
      samples.forEach((s, j) => (j ? context.lineTo : context.moveTo).call(context, x(s.time), y(pick(s))));
      context.stroke();
    }
    context.setLineDash([]);
    context.fillStyle = colour;
    context.fillText(name + (i < 2 ? ' (dashed: setting)' : ''), 50 + i * 170, 14);
  });
  context.fillStyle = '#606060';
  context.fillText('t = ' + end.toFixed(1) + ' s', width - 90, height - 6);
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

function bindControls() {
  const value = (id) => Number(document.getElementById(id).value);
  document.getElementById('engage').onclick = () => { page.api.engage(1); drawPanel(false); };
  document.getElementById('disengage').onclick = () => { page.api.engage(0); drawPanel(false); };
  document.getElementById('upset').onclick = () =>
    page.api.upset(value('upset-pitch'), value('upset-bank'), value('upset-heading'));
  document.getElementById('gust').onclick = () =>
    page.api.gust(value('gust-north'), value('gust-east'), value('gust-up'), value('gust-duration'));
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
  speed.value = page.speed;
  speed.onchange = () => panelPage.setSpeed(speed.value);
}

// What a test or a curious visitor can ask of the page.
window.panelPage = {
  ready: null,
  windows: () => page.windows.map((w) => ({ index: w.index, window: w.window, title: w.title, pixels: w.pixels,
                                           scale: w.scale, shown: !w.canvas.hidden })),
  warnings: () => page.warnings.slice(),
  time: () => page.api.time(),
  // Moves the flight on by these seconds at once and draws the panel.
  step: (seconds) => {
    page.simTarget = page.api.time() + seconds;
    page.api.advanceTo(page.simTarget);
    drawPanel();
  },
  setSpeed: (speed) => {
    page.speed = String(speed);
    page.simTarget = page.api.time();
    page.rate.windowStart = null;
  },
  inspect: () => JSON.parse(page.api.inspect(0)),
  events: () => page.events.slice(),
  lastClick: () => page.lastClick,
  response: () => page.response,
  error: () => page.error,
  phases: () => page.phases,
  metrics: () => {
    const mean = (times) => times.length ? times.reduce((a, b) => a + b, 0) / times.length : null;
    return {
      'first frame (ms)': page.firstFrameMs,
      'panel (ms a frame)': mean(page.drawTimes),
      'panel composed again (ms a frame)': mean(page.composedTimes),
      'simulated s a real s': page.rate.value,
      'panel frames': page.framesDrawn || 0,
    };
  },
};
window.panelPage.ready = start().catch((error) => {
  page.error = String(error && error.stack || error);
  document.getElementById('panel').textContent = 'The panel could not start: ' + page.error;
  throw error;
});
