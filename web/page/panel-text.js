'use strict';
// The panel.cfg text as the editor changes it: only the numbers of one
// gaugeNN line are rewritten; every other byte of the file, and of that line
// its key, gauge name, spacing, comment and line ending, stays as it was.
// Where the layout comes from is the host's reader, never this.

const NumberPattern = /[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/;

function formatUnits(value) {
  const rounded = Math.round(value * 1000) / 1000;
  return String(Object.is(rounded, -0) ? 0 : rounded);
}

// The line's fields after '=' up to a comment: [start, end) offsets in the line.
function lineFields(line) {
  const equals = line.indexOf('=');
  if (equals < 0) return null;
  let end = line.length;
  for (const mark of ['//', ';']) {
    const at = line.indexOf(mark, equals + 1);
    if (at >= 0 && at < end) end = at;
  }
  const fields = [];
  let start = equals + 1;
  for (let i = start; i <= end; ++i) {
    if (i === end || line[i] === ',') {
      fields.push([start, i]);
      start = i + 1;
    }
  }
  return { fields, end };
}

// One field's number replaced, its spaces kept; a missing field is added
// after the last, with the separator the line already uses.
function setField(line, index, value) {
  const parsed = lineFields(line);
  const text = formatUnits(value);
  if (index < parsed.fields.length) {
    const [start, end] = parsed.fields[index];
    const field = line.slice(start, end);
    const match = NumberPattern.exec(field);
    if (!match) {
      const padding = field.match(/^\s*/)[0] || (index > 0 ? ' ' : '');
      return line.slice(0, start) + padding + text + line.slice(end);
    }
    return line.slice(0, start + match.index) + text + line.slice(start + match.index + match[0].length);
  }
  const last = parsed.fields[parsed.fields.length - 1];
  const separator = parsed.fields.length > 1 && /^\s/.test(line.slice(...parsed.fields[1])) ? ', ' : ',';
  let insertAt = last[1];
  // Spaces before a trailing comment stay before it.
  while (insertAt > last[0] && /\s/.test(line[insertAt - 1])) --insertAt;
  let added = '';
  for (let i = parsed.fields.length; i <= index; ++i) added += separator + (i === index ? text : '0');
  return line.slice(0, insertAt) + added + line.slice(insertAt);
}

// numbers: {x, y, width, height}; a member left undefined is not touched.
function rewriteGaugeLine(text, lineNumber, numbers) {
  const lines = text.split('\n');
  const index = lineNumber - 1;
  if (index < 0 || index >= lines.length) return text;
  let line = lines[index];
  const carriage = line.endsWith('\r') ? '\r' : '';
  if (carriage) line = line.slice(0, -1);
  if (!lineFields(line)) return text;
  const order = ['x', 'y', 'width', 'height'];
  order.forEach((name, i) => {
    if (numbers[name] !== undefined) line = setField(line, i + 1, numbers[name]);
  });
  lines[index] = line + carriage;
  return lines.join('\n');
}

// The file's bytes as text one character a byte, and back: any byte the
// file holds comes back as it was.
function bytesToText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return text;
}

function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

window.PanelText = { rewriteGaugeLine, formatUnits, bytesToText, textToBytes };
