'use strict';
// A panel folder of the user's own, from the file picker or dropped on the
// page: its panel.cfg and the files beside it go into the module's file
// system (gauge files are left out: the page runs only the gauges it
// carries), and the last one opened is kept for the next visit.

const UserFolder = '/user';
const StoredPanel = 'panel-gauges.last-panel';
// Larger folders open but are not kept (the browser's storage is small).
const LargestStored = 4 * 1024 * 1024;

function isGaugeFile(name) {
  return /\.(gau|dll|so)$/i.test(name);
}

// Each file's path inside the panel folder, from the folder picked or dropped.
function folderPaths(files) {
  const config = files.find((f) => /(^|\/)panel\.cfg$/i.test(f.path));
  if (!config) return null;
  const base = config.path.slice(0, config.path.length - 'panel.cfg'.length);
  return files.filter((f) => f.path.startsWith(base))
    .map((f) => ({ path: f.path.slice(base.length), bytes: f.bytes }));
}

async function readFileList(list) {
  const files = [];
  for (const file of list) {
    const path = file.webkitRelativePath || file.name;
    files.push({ path, bytes: new Uint8Array(await file.arrayBuffer()) });
  }
  return files;
}

// What was dropped: files, or folders walked through. A page opened from
// disk may not read a drop through its entries, only as plain files, which
// hold no folder's contents.
async function readDropped(transfer) {
  const plain = Array.from(transfer.files);
  const entries = Array.from(transfer.items).map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry())
    .filter(Boolean);
  const files = [];
  const walk = async (entry, prefix) => {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      files.push({ path: prefix + entry.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (!batch.length) break;
        for (const child of batch) await walk(child, prefix + entry.name + '/');
      }
    }
  };
  try {
    for (const entry of entries) await walk(entry, '');
    return files;
  } catch (error) {
    if (entries.some((entry) => entry.isDirectory)) {
      throw new Error('The browser lets this page read no folder dropped on it (' + error.message.split(':')[0] +
                      '): drop the folder\'s files, or open it with "Open a panel folder".');
    }
    return readFileList(plain);
  }
}

function removeTree(fs, path) {
  if (!fs.analyzePath(path).exists) return;
  for (const name of fs.readdir(path)) {
    if (name === '.' || name === '..') continue;
    const child = path + '/' + name;
    if (fs.isDir(fs.stat(child).mode)) removeTree(fs, child);
    else fs.unlink(child);
  }
  fs.rmdir(path);
}

// The folder written under /user; the panel.cfg's path there.
function writeFolder(fs, files) {
  removeTree(fs, UserFolder);
  fs.mkdir(UserFolder);
  let config = null;
  for (const file of files) {
    if (isGaugeFile(file.path)) continue;
    const parts = file.path.split('/').filter((part) => part && part !== '.' && part !== '..');
    if (!parts.length) continue;
    let folder = UserFolder;
    for (const part of parts.slice(0, -1)) {
      folder += '/' + part;
      if (!fs.analyzePath(folder).exists) fs.mkdir(folder);
    }
    const path = folder + '/' + parts[parts.length - 1];
    fs.writeFile(path, file.bytes);
    if (parts.length === 1 && /^panel\.cfg$/i.test(parts[0])) config = path;
  }
  return config;
}

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function storeFolder(files) {
  const size = files.reduce((sum, f) => sum + f.bytes.length, 0);
  try {
    if (size > LargestStored) {
      localStorage.removeItem(StoredPanel);
      return false;
    }
    localStorage.setItem(StoredPanel, JSON.stringify(
      files.filter((f) => !isGaugeFile(f.path)).map((f) => [f.path, toBase64(f.bytes)])));
    return true;
  } catch (error) {
    return false;
  }
}

function storedFolder() {
  try {
    const text = localStorage.getItem(StoredPanel);
    if (!text) return null;
    return JSON.parse(text).map(([path, data]) => ({ path, bytes: decodeBase64(data) }));
  } catch (error) {
    return null;
  }
}

function forgetFolder() {
  try { localStorage.removeItem(StoredPanel); } catch (error) { /* nothing kept */ }
}

window.PanelFiles = { folderPaths, readFileList, readDropped, writeFolder, storeFolder, storedFolder, forgetFolder };
