'use strict';
// The layout editor: with "Edit the layout" ticked, a press on a gauge
// selects it, a drag moves it, a drag of its corner sizes it (the width
// alone, the height keeping the face's proportions as the file's rule
// does), arrow keys nudge it a unit. Each change rewrites the numbers of
// the gauge's line in the panel.cfg text, and the host lays the panel out
// again from that text; undo and redo step through the texts.

const CornerReach = 14;  // CSS pixels from a box's corner that size it

function editing(page) {
  return document.getElementById('edit-layout').checked;
}

function gaugesOf(page, window) {
  return page.gauges.map((gauge, index) => ({ ...gauge, index })).filter((g) => g.window === window.index);
}

// CSS pixels a panel unit takes on the canvas, across and down.
function unitsToCss(window, canvas) {
  const box = canvas.getBoundingClientRect();
  return [window.scale[0] * box.width / canvas.width, window.scale[1] * box.height / canvas.height];
}

function pointUnits(window, canvas, event) {
  const box = canvas.getBoundingClientRect();
  const [across, down] = unitsToCss(window, canvas);
  return [(event.clientX - box.left) / across, (event.clientY - box.top) / down];
}

function gaugeAt(page, window, x, y) {
  const hits = gaugesOf(page, window).filter(({ box }) =>
    x >= box[0] && x < box[0] + box[2] && y >= box[1] && y < box[1] + box[3]);
  return hits.length ? hits[hits.length - 1] : null;
}

function nearCorner(window, canvas, gauge, event) {
  const rect = canvas.getBoundingClientRect();
  const [across, down] = unitsToCss(window, canvas);
  const right = rect.left + (gauge.box[0] + gauge.box[2]) * across;
  const bottom = rect.top + (gauge.box[1] + gauge.box[3]) * down;
  return Math.abs(event.clientX - right) <= CornerReach && Math.abs(event.clientY - bottom) <= CornerReach;
}

// The box a drag shows before it is let go, in panel units.
function draggedBox(drag, x, y) {
  const [bx, by, width, height] = drag.gauge.box;
  const dx = x - drag.start[0];
  const dy = y - drag.start[1];
  if (drag.mode === 'move') return [Math.round(bx + dx), Math.round(by + dy), width, height];
  const newWidth = Math.max(1, Math.round(width + dx));
  return [bx, by, newWidth, height * newWidth / width];
}

function showBox(page, window, box) {
  let outline = window.stage.querySelector('.selection');
  if (!box) {
    if (outline) outline.remove();
    return;
  }
  if (!outline) {
    outline = document.createElement('div');
    outline.className = 'selection';
    const corner = document.createElement('div');
    corner.className = 'corner';
    outline.append(corner);
    window.stage.append(outline);
  }
  const [across, down] = unitsToCss(window, window.canvas);
  outline.style.left = box[0] * across + 'px';
  outline.style.top = box[1] * down + 'px';
  outline.style.width = box[2] * across + 'px';
  outline.style.height = box[3] * down + 'px';
}

function showSelection(page) {
  for (const window of page.windows) {
    const selected = page.selected !== null && page.selected !== undefined && editing(page) &&
      !window.canvas.hidden && page.gauges[page.selected] && page.gauges[page.selected].window === window.index;
    showBox(page, window, selected ? page.gauges[page.selected].box : null);
  }
  const gauge = page.gauges[page.selected];
  document.getElementById('selected-gauge').textContent = gauge && editing(page) ?
    `gauge${String(gauge.number).padStart(2, '0')} (line ${gauge.line}): ${gauge.label} at ` +
    gauge.box.map((v) => PanelText.formatUnits(v)).join(', ') : 'none';
}

function showText(page) {
  const text = document.getElementById('panel-text');
  text.value = page.panelText;
  document.getElementById('undo').disabled = !page.undo.length;
  document.getElementById('redo').disabled = !page.redo.length;
}

// The panel laid out again from this text, the file kept for the next visit.
function useText(page, text) {
  page.panelText = text;
  const bytes = PanelText.textToBytes(text);
  page.module.FS.writeFile(page.panelPath, bytes);
  const placed = page.api.relayout(page.panelPath);
  if (!placed) page.api.openPanel(page.panelPath);
  if (page.panelFiles) {
    const config = page.panelFiles.find((f) => /^panel\.cfg$/i.test(f.path));
    if (config) config.bytes = bytes;
    PanelFiles.storeFolder(page.panelFiles);
  }
  page.refreshLayout(!placed);
  showText(page);
  showSelection(page);
}

function change(page, text) {
  if (text === page.panelText) return;
  page.undo.push(page.panelText);
  page.redo = [];
  useText(page, text);
}

function undo(page) {
  if (!page.undo.length) return;
  page.redo.push(page.panelText);
  useText(page, page.undo.pop());
}

function redo(page) {
  if (!page.redo.length) return;
  page.undo.push(page.panelText);
  useText(page, page.redo.pop());
}

// The numbers the line gets for a new box: a move its position; a size its
// width, and its height only when the line gives one (scaled alike).
function placeGauge(page, gauge, box, mode) {
  const numbers = mode === 'move' ? { x: box[0], y: box[1] } :
    { width: box[2], height: gauge.hasHeight ? Math.round(box[3]) : undefined };
  change(page, PanelText.rewriteGaugeLine(page.panelText, gauge.line, numbers));
}

function pointerDown(page, window, canvas, event) {
  if (!editing(page)) return false;
  const [x, y] = pointUnits(window, canvas, event);
  const selected = page.gauges[page.selected];
  let gauge = null;
  let mode = 'move';
  if (selected && selected.window === window.index && nearCorner(window, canvas, selected, event)) {
    gauge = { ...selected, index: page.selected };
    mode = 'size';
  } else {
    gauge = gaugeAt(page, window, x, y);
  }
  page.selected = gauge ? gauge.index : null;
  page.drag = gauge ? { gauge, mode, start: [x, y], pointer: event.pointerId, window: window.index } : null;
  // A pointer the browser does not track (a made-up event) cannot be captured.
  try { if (gauge) canvas.setPointerCapture(event.pointerId); } catch (error) { /* moves reach the canvas alone */ }
  showSelection(page);
  return true;
}

function pointerMove(page, window, canvas, event) {
  if (!editing(page)) return false;
  const drag = page.drag;
  if (drag && drag.pointer === event.pointerId && drag.window === window.index) {
    const [x, y] = pointUnits(window, canvas, event);
    showBox(page, window, draggedBox(drag, x, y));
  } else {
    const selected = page.gauges[page.selected];
    const corner = selected && selected.window === window.index && nearCorner(window, canvas, selected, event);
    const [x, y] = pointUnits(window, canvas, event);
    canvas.style.cursor = corner ? 'nwse-resize' : gaugeAt(page, window, x, y) ? 'move' : 'default';
  }
  return true;
}

function pointerUp(page, window, canvas, event) {
  const drag = page.drag;
  if (!drag || drag.pointer !== event.pointerId || drag.window !== window.index) return;
  page.drag = null;
  const [x, y] = pointUnits(window, canvas, event);
  const box = draggedBox(drag, x, y);
  const before = drag.gauge.box;
  const moved = drag.mode === 'move' ? box[0] !== before[0] || box[1] !== before[1] : box[2] !== before[2];
  if (moved) placeGauge(page, drag.gauge, box, drag.mode);
  else showSelection(page);
}

const Nudges = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };

// Keys the editor takes; false leaves the key to the page.
function key(page, event) {
  if (!editing(page)) return false;
  const target = event.target && event.target.tagName;
  if (['INPUT', 'TEXTAREA', 'SELECT'].includes(target) && event.target.type !== 'checkbox') return false;
  const command = event.ctrlKey || event.metaKey;
  if (command && event.key.toLowerCase() === 'z') {
    (event.shiftKey ? redo : undo)(page);
  } else if (command && event.key.toLowerCase() === 'y') {
    redo(page);
  } else if (Nudges[event.key] && page.gauges[page.selected] && !command) {
    const gauge = page.gauges[page.selected];
    const [dx, dy] = Nudges[event.key];
    placeGauge(page, gauge, [gauge.box[0] + dx, gauge.box[1] + dy], 'move');
  } else if (event.key === 'Escape') {
    page.selected = null;
    showSelection(page);
  } else {
    return false;
  }
  event.preventDefault();
  return true;
}

function download(page) {
  const blob = new Blob([PanelText.textToBytes(page.panelText)], { type: 'application/octet-stream' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'panel.cfg';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function bind(page) {
  page.selected = null;
  page.refreshLayout = (rebuild) => {
    window.PanelPageLayout(rebuild);
    window.PanelPageDraw();
  };
  document.getElementById('edit-layout').onchange = () => {
    document.body.classList.toggle('editing', editing(page));
    showSelection(page);
  };
  document.getElementById('undo').onclick = () => undo(page);
  document.getElementById('redo').onclick = () => redo(page);
  document.getElementById('download').onclick = () => download(page);
}

window.PanelEditor = { bind, showText, showSelection, pointerDown, pointerMove, pointerUp, key };
