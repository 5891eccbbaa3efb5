// Helper of the core tests: this Node.js's own view of Unicode.
//   node graphemes.mjs version         prints Node's Unicode version ("17.0")
//   node graphemes.mjs split FILE      for each line of FILE (UTF-16 units in
//                                      hexadecimal, separated by spaces) prints
//                                      the units of each grapheme, Intl.Segmenter's
//   node graphemes.mjs emoji TOOLS     prints each emoji-test.txt line of Emoji
//                                      17.0 (from the generator's packages in
//                                      TOOLS/node_modules) as "RGI" or "other",
//                                      then its units in hexadecimal
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [mode, arg] = process.argv.slice(2);
if (mode === 'version') {
  console.log(process.versions.unicode);
} else if (mode === 'split') {
  const segmenter = new Intl.Segmenter('und', { granularity: 'grapheme' });
  const out = [];
  for (const line of fs.readFileSync(arg, 'utf8').split('\n')) {
    if (!line.trim()) continue;
    const text = String.fromCharCode(...line.trim().split(' ').map((h) => parseInt(h, 16)));
    out.push([...segmenter.segment(text)].map((s) => s.segment.length).join(' '));
  }
  process.stdout.write(out.join('\n') + '\n');
} else if (mode === 'emoji') {
  const data = path.join(arg, 'node_modules', '@unicode', 'unicode-17.0.0', 'Sequence_Property');
  const load = async (name) => (await import(pathToFileURL(path.join(data, name, 'index.mjs')).href)).default;
  const rgi = new Set(await load('RGI_Emoji'));
  const units = (s) => [...Array(s.length).keys()].map((i) => s.charCodeAt(i).toString(16).toUpperCase()).join(' ');
  const out = (await load('Emoji_Test')).map((s) => `${rgi.has(s) ? 'RGI' : 'other'} ${units(s)}`);
  process.stdout.write(out.join('\n') + '\n');
} else {
  console.error('usage: node graphemes.mjs version | split FILE | emoji TOOLS');
  process.exit(2);
}
